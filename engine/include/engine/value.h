#pragma once
// A dynamically typed value as property lists hold it: nothing, bool, int, float, string,
// array or dictionary. Values are plain data: copying copies the whole tree.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

class Value;
using ValueVector = std::vector<Value>;
// Ordered by key; looked up by any string-like key without making a std::string of it.
using ValueMap = std::map<std::string, Value, std::less<>>;

class Value {
  public:
    enum class Type { NONE, BOOLEAN, INTEGER, FLOAT, STRING, VECTOR, MAP };

    Value() = default;
    Value(bool v) : data_(v) {}
    Value(int v) : data_(static_cast<int64_t>(v)) {}
    Value(int64_t v) : data_(v) {}
    Value(double v) : data_(v) {}
    Value(const char* v) : data_(std::string(v)) {}
    Value(std::string v) : data_(std::move(v)) {}
    Value(ValueVector v) : data_(std::move(v)) {}
    Value(ValueMap v) : data_(std::move(v)) {}

    Type getType() const { return static_cast<Type>(data_.index()); }
    bool isNull() const { return getType() == Type::NONE; }

    // Conversions never fail: numbers and bools convert into each other, strings parse as numbers
    // ("true"/"yes" as true), anything else gives 0, false or an empty string.
    bool asBool() const;
    int asInt() const;
    double asDouble() const;
    float asFloat() const { return static_cast<float>(asDouble()); }
    std::string asString() const;
    // The string held, without a copy; an empty string for a value of another type (no conversion).
    const std::string& stringRef() const;

    // Container access. The const forms give a shared empty container for a value of another type;
    // the mutable forms first turn such a value into an empty container of the asked type.
    const ValueVector& asValueVector() const;
    const ValueMap& asValueMap() const;
    ValueVector& asValueVector();
    ValueMap& asValueMap();

    // Dictionary lookup: the value under key, or a null value when absent or not a dictionary.
    const Value& operator[](std::string_view key) const;

  private:
    std::variant<std::monostate, bool, int64_t, double, std::string, ValueVector, ValueMap> data_;
};

}  // namespace engine
