// Records to and from JSON: a record lists its persisted members in declaration order with Reflect().
#pragma once
#include <array>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/BigInt.h"

namespace qv {

using Json = nlohmann::ordered_json;

/// Allowed values of a number or enumeration member, both ends included: `v("nStep", nStep, Range{0, 5})`.
template <class T>
struct Range {
    T min;
    T max;
};
// Spelled out for compilers that do not yet deduce an aggregate's arguments (the browser build's clang 14).
template <class T>
Range(T, T) -> Range<T>;

/// The decimal-text twin of a big integer that is not persisted itself:
/// `v("saveGold", saveGold, DecimalTwin{&ulGold})`. Reading parses the text into `*value`; a text that is
/// not a decimal number, has more than bigint::kMaxDigits digits, or is negative while `nonNegative`
/// is a fault and leaves both members as they were.
struct DecimalTwin {
    BigInt* value;
    bool nonNegative = true;
};

/// The most entries a list member may hold: `v("aCPromotion", aCPromotion, MaxEntries{3})`. A stored
/// list that is longer is a fault: the member keeps its new-record value and none of its entries is read.
struct MaxEntries {
    std::size_t max;
};

struct JsonProbe {
    template <class M, class... Limits>
    void operator()(const char*, M&, const Limits&...) {}
};

/// A record: `template <class V> void Reflect(V& v) { v("nVer", nVer); v("isTuto", isTuto); ... }`,
/// members in declaration order, each with an optional limit (Range, MaxEntries or DecimalTwin) as third argument.
/// Members left out of Reflect are not persisted.
template <class T>
concept JsonRecord = requires(T& t) { t.Reflect(std::declval<JsonProbe&>()); };

namespace json_detail {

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
    template <class M, class... Limits>
    void operator()(const char* name, const M& member, const Limits&...) {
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

/// Joins pieces of text with one allocation.
template <class... Parts>
std::string Cat(const Parts&... parts) {
    std::string out;
    out.reserve((std::string_view(parts).size() + ...));
    (out.append(std::string_view(parts)), ...);
    return out;
}

/// What a read found wrong, one entry per member ("aCMyUpgrade[2].nLv: expected an integer").
struct ReadContext {
    bool reportMissing = false;  // records: a missing member is a fault; tables: columns may be left out
    std::vector<std::string> faults;
    void Fault(const std::string& where, std::string_view what) {
        faults.push_back(where.empty() ? std::string(what) : Cat(where, ": ", what));
    }
};

inline std::string Child(const std::string& where, const char* name) {
    return where.empty() ? std::string(name) : Cat(where, ".", name);
}
inline std::string Index(const std::string& where, std::size_t i) { return Cat(where, "[", std::to_string(i), "]"); }

/// A short view of a faulty value for the log: never the whole of a huge text.
template <class J>
std::string Excerpt(const J& j) {
    if (j.is_object()) return "an object";
    if (j.is_array()) return "an array";
    if (j.is_string()) {
        const auto& s = j.template get_ref<const typename J::string_t&>();
        if (s.size() > 32)
            return Cat(J(s.substr(0, 24)).dump(-1, ' ', false, J::error_handler_t::replace), "... (",
                       std::to_string(s.size()), " characters)");
    }
    return j.dump(-1, ' ', false, J::error_handler_t::replace);
}

template <class T>
std::string NumberText(const T& value) {
    if constexpr (std::is_enum_v<T>) return std::to_string(static_cast<std::underlying_type_t<T>>(value));
    else return std::to_string(value);
}

/// An integer of type T from a JSON number: exact, in T's range, whole (5.0 counts as 5); else the reason.
template <class T, class J>
const char* IntegerFrom(const J& j, T& out) {
    using L = std::numeric_limits<T>;
    if (j.is_number_unsigned()) {
        auto u = j.template get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(L::max())) return "is out of range";
        out = static_cast<T>(u);
    } else if (j.is_number_integer()) {
        auto s = j.template get<std::int64_t>();
        if constexpr (std::is_unsigned_v<T>) {
            if (s < 0) return "is negative";
        } else if (s < static_cast<std::int64_t>(L::min()) || s > static_cast<std::int64_t>(L::max())) {
            return "is out of range";
        }
        out = static_cast<T>(s);
    } else if (j.is_number_float()) {
        double d = j.template get<double>();
        if (!std::isfinite(d) || std::floor(d) != d) return "is not a whole number";
        // T's range as exact powers of two: [-2^digits, 2^digits) signed, [0, 2^digits) unsigned.
        const double top = std::ldexp(1.0, L::digits);
        if (std::is_unsigned_v<T> && d < 0) return "is negative";
        if (d >= top || (std::is_signed_v<T> && d < -top)) return "is out of range";
        out = static_cast<T>(d);
    } else {
        return "expected an integer";
    }
    return nullptr;
}

template <class J, class T>
void Read(const J& j, T& value, const std::string& where, ReadContext& ctx);

/// Puts a read value (or each entry of a read list) that is outside `range` back to what it was before.
template <class M, class T>
void KeepInRange(M& read, const M& before, const Range<T>& range, const std::string& where, ReadContext& ctx) {
    if constexpr (IsVector<M>::value || IsArray<M>::value) {
        for (std::size_t i = 0; i < read.size(); ++i) {
            auto prior = i < before.size() ? before[i] : typename M::value_type{};
            KeepInRange(read[i], prior, range, Index(where, i), ctx);
        }
    } else {
        const M min = static_cast<M>(range.min), max = static_cast<M>(range.max);
        if (read >= min && read <= max) return;
        ctx.Fault(where, Cat(NumberText(read), " is outside ", NumberText(min), " to ", NumberText(max)));
        read = before;
    }
}

template <class J>
struct Reader {
    const J* in;
    const std::string* where;
    ReadContext* ctx;

    template <class M>
    void operator()(const char* name, M& member) {
        auto it = in->find(name);
        if (it == in->end()) {
            if (ctx->reportMissing) ctx->Fault(Child(*where, name), "missing");
            return;
        }
        Read(*it, member, Child(*where, name), *ctx);
    }

    template <class M, class T>
    void operator()(const char* name, M& member, const Range<T>& range) {
        M read = member;
        (*this)(name, read);
        KeepInRange(read, member, range, Child(*where, name), *ctx);
        member = std::move(read);
    }

    template <class E, class A>
    void operator()(const char* name, std::vector<E, A>& list, const MaxEntries& limit) {
        auto it = in->find(name);
        if (it != in->end() && it->is_array() && it->size() > limit.max) {
            return ctx->Fault(Child(*where, name), Cat("holds ", std::to_string(it->size()), " entries, at most ",
                                                       std::to_string(limit.max), " are possible"));
        }
        (*this)(name, list);
    }

    void operator()(const char* name, std::string& text, const DecimalTwin& twin) {
        auto it = in->find(name);
        std::string path = Child(*where, name);
        if (it == in->end()) {
            if (ctx->reportMissing) ctx->Fault(path, "missing");
            return;
        }
        if (!it->is_string()) return ctx->Fault(path, Cat(Excerpt(*it), " is not a decimal text"));
        const auto& s = it->template get_ref<const typename J::string_t&>();
        auto parsed = bigint::TryParse(s);
        if (!parsed) {
            const bool tooLong = s.size() > bigint::kMaxDigits + (!s.empty() && s[0] == '-' ? 1 : 0);
            const char* why = tooLong ? " is longer than any amount" : " is not a decimal number";
            return ctx->Fault(path, Cat(Excerpt(*it), why));
        }
        if (twin.nonNegative && parsed->sign() < 0) return ctx->Fault(path, Cat(Excerpt(*it), " is negative"));
        text = s;
        *twin.value = std::move(*parsed);
    }
};

template <class J, class T>
void Read(const J& j, T& value, const std::string& where, ReadContext& ctx) {
    if constexpr (JsonRecord<T>) {
        if (!j.is_object()) return ctx.Fault(where, Cat("expected an object, found ", Excerpt(j)));
        Reader<J> r{&j, &where, &ctx};
        value.Reflect(r);
    } else if constexpr (IsVector<T>::value) {
        if (!j.is_array()) return ctx.Fault(where, Cat("expected an array, found ", Excerpt(j)));
        // Entry i starts from the entry i it replaces, so a faulty member takes its new-record value.
        T result;
        result.reserve(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            typename T::value_type e = i < value.size() ? value[i] : typename T::value_type{};
            Read(j[i], e, Index(where, i), ctx);
            result.push_back(std::move(e));
        }
        value = std::move(result);
    } else if constexpr (IsArray<T>::value) {
        if (!j.is_array()) return ctx.Fault(where, Cat("expected an array, found ", Excerpt(j)));
        if (j.size() != value.size())
            ctx.Fault(where, Cat("expected ", std::to_string(value.size()), " entries, found ", std::to_string(j.size())));
        for (std::size_t i = 0; i < j.size() && i < value.size(); ++i) Read(j[i], value[i], Index(where, i), ctx);
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) return ctx.Fault(where, Cat("expected true or false, found ", Excerpt(j)));
        value = j.template get<bool>();
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) return ctx.Fault(where, Cat("expected a text, found ", Excerpt(j)));
        value = j.template get<std::string>();
    } else if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> raw{};
        if (const char* why = IntegerFrom(j, raw)) return ctx.Fault(where, Cat(Excerpt(j), " ", why));
        value = static_cast<T>(raw);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!j.is_number()) return ctx.Fault(where, Cat("expected a number, found ", Excerpt(j)));
        double d = j.template get<double>();
        if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<T>::max())))
            return ctx.Fault(where, Cat(Excerpt(j), " is out of range"));
        value = static_cast<T>(d);
    } else if constexpr (std::is_integral_v<T>) {
        T read{};
        if (const char* why = IntegerFrom(j, read)) {
            return ctx.Fault(where, j.is_number() ? Cat(Excerpt(j), " ", why) : Cat(why, ", found ", Excerpt(j)));
        }
        value = read;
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

/// Overwrites the members present in `j` that are readable and within their limits; the others keep
/// their value. Returns one entry per fault; missing members count as faults when `reportMissing`.
template <JsonRecord R, class J>
std::vector<std::string> ReadRecordMembers(const J& j, R& record, bool reportMissing, const std::string& where = "") {
    json_detail::ReadContext ctx;
    ctx.reportMissing = reportMissing;
    json_detail::Read(j, record, where, ctx);
    return std::move(ctx.faults);
}

/// Overwrites the members present in `j`; false and the first fault in `error` when any member is
/// malformed or out of its limits (the good ones are read all the same).
template <JsonRecord R>
bool FromJsonStrict(const Json& j, R& record, std::string* error = nullptr) {
    auto faults = ReadRecordMembers(j, record, false);
    if (!faults.empty() && error) *error = faults.front();
    return faults.empty();
}

/// Overwrites the members present in `j`, skipping malformed members (they keep their value);
/// returns the list of skipped members, empty when all was well. Used for the static tables.
template <JsonRecord R>
std::string FromJsonLenient(const Json& j, R& record, const std::string& where = "") {
    std::string errors;
    for (const auto& fault : ReadRecordMembers(j, record, false, where)) {
        if (!errors.empty()) errors += "; ";
        errors += fault;
    }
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
