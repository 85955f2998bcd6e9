// An employee's look as it is stored with its building: hair, hair colour, face, skin colour, outfit, name.
#pragma once
#include <cstdint>
#include <string>

namespace qv {

/// A colour as the building record stores it: an object of the float fields r, g, b, a.
struct CostumeColor {
    float r = 1, g = 1, b = 1, a = 1;
    template <class V>
    void Reflect(V& v) {
        v("r", r);
        v("g", g);
        v("b", b);
        v("a", a);
    }
};

/// One employee's costume; the default is the look a new building's employees are placed with.
struct CostumeData {
    bool isHero = false;
    std::int32_t hairFront = 1;
    std::int32_t hairBack = 1;  // -1: no back hair
    std::int32_t hairTail = 1;  // -1: no tail
    std::int32_t skin = 0;
    CostumeColor colorHair{1, 0, 0, 1};
    CostumeColor colorSkin{1, 1, 1, 1};
    std::int32_t body = 0;
    std::string name = "Employee";
    template <class V>
    void Reflect(V& v) {
        v("isHero", isHero);
        v("hairFront", hairFront);
        v("hairBack", hairBack);
        v("hairTail", hairTail);
        v("skin", skin);
        v("colorHair", colorHair);
        v("colorSkin", colorSkin);
        v("body", body);
        v("name", name);
    }
};

}  // namespace qv
