// Image component: sprite lookup by path and native size.
#include "platform/scene/Image.h"

#include "platform/resources/Resources.h"
#include "platform/scene/Node.h"

namespace qv {

// Keeps sprite and spritePath_ in step and claims the node's image_ slot for the first image
// attached; a second image leaves the slot alone, and so does its destructor.
Image::~Image() {
    if (node() && node()->image_ == this) node()->image_ = nullptr;
}

void Image::OnAttached() {
    if (!node()->image_) node()->image_ = this;
}

void Image::SetSprite(std::string_view path) {
    // The requested path is kept whatever the lookup returns.
    spritePath_ = std::string(path);
    sprite = path.empty() ? nullptr : Resources::GetSprite(path);
}

void Image::SetSprite(Sprite* s) {
    sprite = s;
    spritePath_ = s ? s->path : std::string();
}

void Image::SetNativeSize() {
    if (sprite && node()) node()->SetSize(sprite->size());
}

}  // namespace qv
