// Records to and from JSON: a record lists its persisted members in declaration order with Reflect().
#pragma once
#include <array>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace qv {

using Json = nlohmann::ordered_json;

struct JsonProbe {
    template <class M>
    void operator()(const char*, M&) {}
};

/// A record: `template <class V> void Reflect(V& v) { v("nVer", nVer); v("isTuto", isTuto); ... }`,
/// members in declaration order. Members left out of Reflect are not persisted.
template <class T>
concept JsonRecord = requires(T& t) { t.Reflect(std::declval<JsonProbe&>()); };

namespace json_detail {

struct ReadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsArray : std::false_type {};
template <class T, std::size_t N>
struct IsArray<std::array<T, N>> : std::true_type {};

template <class T>
Json Write(const T& value);

struct Writer {
    Json* out;
    template <class M>
    void operator()(const char* name, const M& member) {
        (*out)[name] = Write(member);
    }
};

template <class T>
Json Write(const T& value) {
    if constexpr (JsonRecord<T>) {
        Json j = Json::object();
        Writer w{&j};
        const_cast<T&>(value).Reflect(w);
        return j;
    } else if constexpr (IsVector<T>::value || IsArray<T>::value) {
        Json j = Json::array();
        for (const auto& e : value) j.push_back(Write(e));
        return j;
    } else if constexpr (std::is_enum_v<T>) {
        return Json(static_cast<std::underlying_type_t<T>>(value));
    } else {
        return Json(value);
    }
}

template <class T>
void Read(const Json& j, T& value, const std::string& where, bool strict, std::string& errors);

struct Reader {
    const Json* in;
    std::string where;
    bool strict;
    std::string* errors;
    template <class M>
    void operator()(const char* name, M& member) {
        auto it = in->find(name);
        if (it == in->end()) return;
        Read(*it, member, where.empty() ? std::string(name) : where + "." + name, strict, *errors);
    }
};

inline void Fail(const std::string& where, const char* expected, bool strict, std::string& errors) {
    std::string msg = where + ": expected " + expected;
    if (strict) throw ReadError(msg);
    if (!errors.empty()) errors += "; ";
    errors += msg;
}

template <class T>
void Read(const Json& j, T& value, const std::string& where, bool strict, std::string& errors) {
    if constexpr (JsonRecord<T>) {
        if (!j.is_object()) return Fail(where, "an object", strict, errors);
        Reader r{&j, where, strict, &errors};
        value.Reflect(r);
    } else if constexpr (IsVector<T>::value) {
        if (!j.is_array()) return Fail(where, "an array", strict, errors);
        T result;
        result.reserve(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            typename T::value_type e{};
            Read(j[i], e, where + "[" + std::to_string(i) + "]", strict, errors);
            result.push_back(std::move(e));
        }
        value = std::move(result);
    } else if constexpr (IsArray<T>::value) {
        if (!j.is_array()) return Fail(where, "an array", strict, errors);
        for (std::size_t i = 0; i < j.size() && i < value.size(); ++i)
            Read(j[i], value[i], where + "[" + std::to_string(i) + "]", strict, errors);
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) return Fail(where, "true or false", strict, errors);
        value = j.get<bool>();
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) return Fail(where, "a string", strict, errors);
        value = j.get<std::string>();
    } else if constexpr (std::is_enum_v<T>) {
        using U = std::underlying_type_t<T>;
        U raw{};
        Read(j, raw, where, strict, errors);
        value = static_cast<T>(raw);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!j.is_number()) return Fail(where, "a number", strict, errors);
        value = j.get<T>();
    } else if constexpr (std::is_integral_v<T>) {
        if (j.is_number_unsigned()) {
            auto u = j.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
                return Fail(where, "a smaller integer", strict, errors);
            value = static_cast<T>(u);
        } else if (j.is_number_integer()) {
            auto s = j.get<std::int64_t>();
            if constexpr (std::is_unsigned_v<T>) {
                if (s < 0) return Fail(where, "a non-negative integer", strict, errors);
            } else {
                if (s < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
                    s > static_cast<std::int64_t>(std::numeric_limits<T>::max()))
                    return Fail(where, "a smaller integer", strict, errors);
            }
            value = static_cast<T>(s);
        } else if (j.is_number_float() && std::floor(j.get<double>()) == j.get<double>() &&
                   std::isfinite(j.get<double>())) {
            value = static_cast<T>(j.get<double>());
        } else {
            return Fail(where, "an integer", strict, errors);
        }
    } else {
        static_assert(sizeof(T) == 0, "type not supported by the JSON record reader");
    }
}

}  // namespace json_detail

/// The record as a JSON object, members in declaration order.
template <JsonRecord R>
Json ToJson(const R& record) {
    return json_detail::Write(record);
}

/// Text of a record: compact, or indented one member per line.
template <JsonRecord R>
std::string ToJsonText(const R& record, bool indented) {
    return indented ? ToJson(record).dump(4) : ToJson(record).dump();
}

/// Overwrites the members present in `j`; on the first malformed member returns false, leaves the
/// record partly read (callers start again from a new record) and describes the fault in `error`.
template <JsonRecord R>
bool FromJsonStrict(const Json& j, R& record, std::string* error = nullptr) {
    std::string errors;
    try {
        json_detail::Read(j, record, "", true, errors);
        return true;
    } catch (const json_detail::ReadError& e) {
        if (error) *error = e.what();
        return false;
    }
}

/// Overwrites the members present in `j`, skipping malformed members (they keep their value);
/// returns the list of skipped members, empty when all was well. Used for the static tables.
template <JsonRecord R>
std::string FromJsonLenient(const Json& j, R& record, const std::string& where = "") {
    std::string errors;
    json_detail::Read(j, record, where, false, errors);
    return errors;
}

/// Parses text without exceptions; nullopt when it is not JSON.
inline std::optional<Json> ParseJson(std::string_view text, std::string* error = nullptr) {
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        if (error) *error = "not valid JSON";
        return std::nullopt;
    }
    return j;
}

}  // namespace qv
