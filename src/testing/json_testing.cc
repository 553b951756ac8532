/*
 * Parses JSON by recursive descent into a tree of JsonValue and offers lookups on it. parse_json
 * runs a JsonParser over the text; its functions share one cursor, and the first error travels up
 * unchanged and ends the parse. The lookups answer a missing or wrongly typed member with a marker
 * or a null value, so that a test comparison fails readably instead of crashing.
 */
#include "testing/json_testing.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "base/utf8.h"

namespace kodra::testing {

// The pointer leads into members, so it holds only while this value lives and its members are not
// changed.
const JsonValue* JsonValue::find(std::string_view key) const {
  for (const auto& [name, value] : members) {
    if (name == key) return &value;
  }
  return nullptr;
}

std::vector<std::string> JsonValue::keys() const {
  std::vector<std::string> names;
  for (const auto& member : members) names.push_back(member.first);
  return names;
}

namespace {

// Angle brackets set a kind apart from ordinary text in the tables that string_members builds.
const char* kind_name(JsonValue::Kind kind) {
  switch (kind) {
    case JsonValue::kNull:
      return "<null>";
    case JsonValue::kBool:
      return "<bool>";
    case JsonValue::kNumber:
      return "<number>";
    case JsonValue::kString:
      return "<string>";
    case JsonValue::kArray:
      return "<array>";
    case JsonValue::kObject:
      return "<object>";
  }
  return "<?>";
}

// A cursor over the text. A parse function starts with at_ on the first character of its
// construct, which the caller has already checked, and on success leaves it just past the end. The
// text is only viewed, so it must outlive the parser.
class JsonParser {
 public:
  explicit JsonParser(std::string_view text) : text_(text) {}

  Result<JsonValue> document() {
    Result<JsonValue> value = parse_value(0);
    if (!value) return value;
    skip_space();
    // Checked after the white space is skipped, so "[1] [2]" fails at byte 4, where the second
    // value starts.
    if (at_ != text_.size()) return error("trailing characters");
    return value;
  }

 private:
  // Deep enough for any configuration file, shallow enough to keep the stack small.
  static constexpr int kMaxDepth = 64;

  std::unexpected<Error> error(const std::string& what) const {
    return fail("json: " + what + " at byte " + std::to_string(at_));
  }

  void skip_space() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r')) {
      ++at_;
    }
  }

  // Moves only on a full match. substr shortens the piece near the end of the text, so a word cut
  // off there compares unequal and nothing is read past the end.
  bool consume(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }

  Result<JsonValue> parse_value(int depth) {
    // The outermost value has depth 0, so 65 nested arrays pass when the innermost is empty, and a
    // value inside that one fails.
    if (depth > kMaxDepth) return error("nesting too deep");
    skip_space();
    if (at_ >= text_.size()) return error("unexpected end");
    JsonValue value;
    char c = text_[at_];
    if (c == '{') return parse_object(depth);
    if (c == '[') return parse_array(depth);
    if (c == '"') {
      Result<std::string> text = parse_string();
      if (!text) return fail(text.error());
      value.kind = JsonValue::kString;
      value.text = std::move(*text);
      return value;
    }
    // No word boundary is checked here: "truex" yields true, and the caller then rejects the x.
    if (consume("true")) {
      value.kind = JsonValue::kBool;
      value.boolean = true;
      return value;
    }
    if (consume("false")) {
      value.kind = JsonValue::kBool;
      return value;
    }
    // A new JsonValue is already null, so nothing needs setting.
    if (consume("null")) return value;
    if (c == '-' || (c >= '0' && c <= '9')) return parse_number();
    return error(std::string("unexpected character '") + c + "'");
  }

  // Checks the grammar without converting, so large numbers cannot overflow and "1.0" stays
  // distinct from "1".
  Result<JsonValue> parse_number() {
    std::size_t start = at_;
    // Returns how many digits it passed, so that each caller can refuse an empty run.
    auto digits = [&] {
      std::size_t from = at_;
      while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
      return at_ - from;
    };
    if (text_[at_] == '-') ++at_;
    std::size_t int_start = at_;
    std::size_t int_digits = digits();
    if (int_digits == 0) return error("bad number");
    // A lone zero passes, as in "0" or "-0.5"; "01" has two digits starting with 0 and fails.
    if (int_digits > 1 && text_[int_start] == '0') return error("leading zero");
    if (at_ < text_.size() && text_[at_] == '.') {
      ++at_;
      if (digits() == 0) return error("bad fraction");
    }
    if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
      ++at_;
      if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
      if (digits() == 0) return error("bad exponent");
    }
    JsonValue value;
    value.kind = JsonValue::kNumber;
    value.text = std::string(text_.substr(start, at_ - start));
    return value;
  }

  Result<std::uint32_t> hex4() {
    if (at_ + 4 > text_.size()) return error("short \\u escape");
    std::uint32_t code = 0;
    for (int i = 0; i < 4; ++i) {
      char h = text_[at_++];
      // Makes room for the next hex digit: 00e9 goes through 0, 0, 0xe and 0xe9.
      code <<= 4;
      if (h >= '0' && h <= '9') {
        code |= h - '0';
      } else if (h >= 'a' && h <= 'f') {
        code |= h - 'a' + 10;
      } else if (h >= 'A' && h <= 'F') {
        code |= h - 'A' + 10;
      } else {
        return error("bad \\u escape");
      }
    }
    return code;
  }

  Result<std::string> parse_string() {
    ++at_;  // the opening quote
    std::string out;
    while (true) {
      if (at_ >= text_.size()) return error("unterminated string");
      // Unsigned, so that UTF-8 bytes from 0x80 up do not turn negative and fail the control
      // character test below.
      unsigned char c = text_[at_];
      if (c == '"') {
        ++at_;
        return out;
      }
      if (c < 0x20) return error("control character in string");
      if (c != '\\') {
        out += static_cast<char>(c);
        ++at_;
        continue;
      }
      ++at_;
      if (at_ >= text_.size()) return error("unterminated escape");
      char e = text_[at_++];
      switch (e) {
        case '"':
          out += '"';
          break;
        case '\\':
          out += '\\';
          break;
        case '/':
          out += '/';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          Result<std::uint32_t> code = hex4();
          if (!code) return fail(code.error());
          if (*code >= 0xD800 && *code <= 0xDBFF) {
            if (!consume("\\u")) return error("lone surrogate");
            Result<std::uint32_t> low = hex4();
            if (!low) return fail(low.error());
            if (*low < 0xDC00 || *low > 0xDFFF) return error("bad surrogate pair");
            *code = 0x10000 + ((*code - 0xD800) << 10) + (*low - 0xDC00);
          } else if (*code >= 0xDC00 && *code <= 0xDFFF) {
            return error("lone surrogate");
          }
          append_utf8(out, static_cast<char32_t>(*code));
          break;
        }
        default:
          // Steps back onto the refused character so that the error names its offset: byte 2 for
          // "\x" with its quotes.
          --at_;
          return error("bad escape");
      }
    }
  }

  Result<JsonValue> parse_array(int depth) {
    ++at_;
    JsonValue value;
    value.kind = JsonValue::kArray;
    skip_space();
    // The empty array is accepted only here. After a comma the loop demands a value, which is how
    // [1, 2,] fails.
    if (consume("]")) return value;
    while (true) {
      Result<JsonValue> item = parse_value(depth + 1);
      if (!item) return item;
      value.items.push_back(std::move(*item));
      skip_space();
      if (consume("]")) return value;
      if (!consume(",")) return error("expected ',' or ']'");
    }
  }

  Result<JsonValue> parse_object(int depth) {
    ++at_;
    JsonValue value;
    value.kind = JsonValue::kObject;
    skip_space();
    if (consume("}")) return value;
    while (true) {
      skip_space();
      // Also refuses a trailing comma, since the closing brace is not a quote.
      if (at_ >= text_.size() || text_[at_] != '"') return error("expected a member name");
      Result<std::string> name = parse_string();
      if (!name) return fail(name.error());
      skip_space();
      if (!consume(":")) return error("expected ':'");
      Result<JsonValue> member = parse_value(depth + 1);
      if (!member) return member;
      // Appended without looking for an equal name; find then returns the earliest.
      value.members.emplace_back(std::move(*name), std::move(*member));
      skip_space();
      if (consume("}")) return value;
      if (!consume(",")) return error("expected ',' or '}'");
    }
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

std::vector<std::pair<std::string, std::string>> JsonValue::string_members() const {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& [name, value] : members) {
    out.emplace_back(name, value.kind == kString ? value.text : kind_name(value.kind));
  }
  return out;
}

std::string JsonValue::string_at(std::string_view key) const {
  const JsonValue* value = find(key);
  if (value == nullptr) return "<missing>";
  if (value->kind != kString) return "<not a string>";
  return value->text;
}

Result<JsonValue> parse_json(std::string_view text) { return JsonParser(text).document(); }

// The expectation does not end the test, so the caller goes on with a null value. The message, and
// with it error(), is evaluated only on failure.
JsonValue json_or_fail(const std::string& text, const std::string& what) {
  Result<JsonValue> value = parse_json(text);
  EXPECT_TRUE(value.has_value()) << what << ": " << value.error().to_string() << "\n" << text;
  return value ? *value : JsonValue();
}

const JsonValue& member(const JsonValue& object, std::string_view key) {
  // Static, so the returned reference stays valid and calls can be nested through absent members.
  static const JsonValue kMissing;
  const JsonValue* found = object.find(key);
  return found ? *found : kMissing;
}

}  // namespace kodra::testing
