// The cloud save popup: the dates of the local and the cloud copy, upload and download.
#pragma once
#include "popups/PopupBase.h"

namespace qv {

class PopupCloudSave : public PopupBase {};

}  // namespace qv
