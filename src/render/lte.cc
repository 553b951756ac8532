/*
 * Renders a template in three steps: lex() cuts the source into tokens, parse() builds a tree of
 * text, variable and if nodes, and evaluate() walks the tree and appends to one output string. The
 * steps share no state beyond what each hands to the next. Failures travel up as Result or Status
 * values; an unreadable byte in a tag becomes an Invalid token first and turns into an error when
 * the parser reaches it. The dump functions print tokens and trees in a compact ASCII form.
 */
#include "render/lte.h"

#include <cstdio>

#include "base/utf8.h"
#include "render/lte_internal.h"

namespace kodra::lte {

namespace internal {

namespace {

// The lexer reads bytes; a byte of 0x80 or more stands for the Latin-1 character with the
// same code, so these classes follow Latin-1 rather than UTF-8.
bool is_space(unsigned char b) {
  return (b >= 0x09 && b <= 0x0D) || b == 0x20 || b == 0x85 || b == 0xA0;
}

// In Latin-1 the letters from 0xC0 up are interrupted by the multiplication sign 0xD7 and the
// division sign 0xF7. The three single codes are the ordinal signs and the micro sign.
bool is_letter(unsigned char b) {
  if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z')) return true;
  if (b == 0xAA || b == 0xB5 || b == 0xBA) return true;
  return b >= 0xC0 && b != 0xD7 && b != 0xF7;
}

// Besides the ASCII digits these are the superscripts one to three and the fractions 0xBC to 0xBE.
// They may continue a name but not start one.
bool is_digit(unsigned char b) {
  return (b >= '0' && b <= '9') || b == 0xB2 || b == 0xB3 || b == 0xB9 || (b >= 0xBC && b <= 0xBE);
}

bool starts_identifier(unsigned char b) { return b == '_' || is_letter(b); }
// A UTF-8 letter is judged byte by byte: "é" is 0xC3 0xA9, of which 0xC3 counts as a letter and
// 0xA9 does not, so the name ends in the middle of the character.
bool continues_identifier(unsigned char b) { return starts_identifier(b) || is_digit(b); }

// Codes from 0x80 up take two bytes in UTF-8, 0xA9 becoming 0xC2 0xA9, so a message that quotes
// the byte stays valid text.
std::string latin1_char(unsigned char b) {
  std::string out;
  append_utf8(out, b);
  return out;
}

// Writes bytes as printable ASCII. A character outside ASCII comes out as its single bytes, "é" as
// \xC3\xA9, so input that is not valid UTF-8 can be shown too.
void append_escaped(std::string& out, std::string_view bytes) {
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    switch (c) {
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      default:
        if (b < 0x20 || b >= 0x7F) {
          // Room for the backslash, the "x", two digits and the closing NUL.
          char hex[5];
          std::snprintf(hex, sizeof hex, "\\x%02X", b);
          out += hex;
        } else {
          out.push_back(c);
        }
    }
  }
}

// Shown where a token was expected but the template had ended.
constexpr std::string_view kEndOfTemplate = "end of template";

// Recursive descent over the tokens with index_ as its one moving state. It keeps a reference to
// the token vector, which therefore has to outlive the parser.
class Parser {
 public:
  explicit Parser(const std::vector<Token>& tokens) : tokens_(tokens) {}

  // One node, nothing when the tokens are exhausted or the next one cannot begin a node
  // (that token is left for the caller).
  Result<std::optional<Node>> parse_node() {
    // Tag marks carry no meaning in the tree, so "{% a b %}" gives the same nodes as "{% a %}{% b
    // %}". Skipping them here also means that the token a caller finds after an empty result is
    // never a tag mark.
    while (at_end() == false &&
           (current().kind == TokenKind::TagOpen || current().kind == TokenKind::TagClose)) {
      ++index_;
    }
    if (at_end()) return std::nullopt;
    const Token& token = current();
    switch (token.kind) {
      case TokenKind::Invalid:
        return fail(describe(token));
      case TokenKind::Text:
        ++index_;
        return Node{NodeKind::Text, token.bytes};
      case TokenKind::Variable:
        ++index_;
        return Node{NodeKind::Variable, token.bytes};
      case TokenKind::If:
        ++index_;
        return parse_if();
      default:
        return std::nullopt;
    }
  }

 private:
  // Called with the "if" already consumed; reads up to and including its "endif". Nested ifs come
  // back here through parse_node(), so the recursion is as deep as the nesting.
  Result<std::optional<Node>> parse_if() {
    Node node{NodeKind::If, {}};
    // One "!" is taken. A second one fails the check for a variable below.
    if (!at_end() && current().kind == TokenKind::Bang) {
      node.negated = true;
      ++index_;
    }
    if (at_end() || current().kind != TokenKind::Variable) {
      return fail("expected variable after if, found: " + current_description());
    }
    node.bytes = current().bytes;
    ++index_;

    for (;;) {
      auto child = parse_node();
      if (!child) return fail(std::move(child.error()));
      // An empty result ends the branch. The "{%" before an "else" or "endif" is already skipped,
      // so the checks below can look at the keyword directly.
      if (!*child) break;
      node.then_branch.push_back(std::move(**child));
    }

    if (!at_end() && current().kind == TokenKind::Else) {
      ++index_;
      // Set even if nothing follows, so an empty else differs from none: dump() shows "else{}" for
      // it.
      node.else_branch.emplace();
      // At the end of the tokens the loop is still entered, but parse_node() then returns nothing
      // and the break leaves it. Testing at_end() first keeps current() within the vector.
      while (at_end() || current().kind != TokenKind::EndIf) {
        auto child = parse_node();
        if (!child) return fail(std::move(child.error()));
        if (!*child) break;
        node.else_branch->push_back(std::move(**child));
      }
    }

    // Whatever stopped the branches has to be "endif"; a second "else" or the end of the template
    // is reported here.
    if (at_end() || current().kind != TokenKind::EndIf) {
      return fail("expected endif, found: " + current_description());
    }
    ++index_;
    return node;
  }

  bool at_end() const { return index_ >= tokens_.size(); }
  // Valid only while at_end() is false.
  const Token& current() const { return tokens_[index_]; }
  std::string current_description() const {
    return at_end() ? std::string(kEndOfTemplate) : describe(current());
  }

  const std::vector<Token>& tokens_;
  std::size_t index_ = 0;
};

// Separates siblings by one space and puts branches in braces, so the nesting can be read from a
// single line: a negated test of x around the text "a" gives if(!x){"a"}.
void dump_nodes(std::string& out, const std::vector<Node>& nodes) {
  bool first = true;
  for (const Node& node : nodes) {
    if (!first) out.push_back(' ');
    first = false;
    switch (node.kind) {
      case NodeKind::Text:
        out.push_back('"');
        append_escaped(out, node.bytes);
        out.push_back('"');
        break;
      case NodeKind::Variable:
        out.push_back('$');
        append_escaped(out, node.bytes);
        break;
      case NodeKind::If:
        out += node.negated ? "if(!" : "if(";
        append_escaped(out, node.bytes);
        out += "){";
        dump_nodes(out, node.then_branch);
        out.push_back('}');
        if (node.else_branch) {
          out += "else{";
          dump_nodes(out, *node.else_branch);
          out.push_back('}');
        }
        break;
    }
  }
}

}  // namespace

std::string describe(const Token& token) {
  switch (token.kind) {
    case TokenKind::TagOpen:
      return "{%";
    case TokenKind::TagClose:
      return "%}";
    case TokenKind::Bang:
      return "!";
    case TokenKind::If:
      return "if";
    case TokenKind::Else:
      return "else";
    case TokenKind::EndIf:
      return "endif";
    case TokenKind::Variable:
      // A name may end in the middle of a UTF-8 character, so its bytes are made valid before they
      // go into a message.
      return utf8_lossy(token.bytes) + " (variable)";
    case TokenKind::Text:
      return "(text)";
    case TokenKind::Invalid:
      // Reads the first byte, so an Invalid token must not be empty; lex() gives it exactly one.
      return "invalid token " + latin1_char(static_cast<unsigned char>(token.bytes[0])) + " at " +
             std::to_string(token.position);
  }
  return {};
}

// Works in two modes: text, where a run reaches to the next "{%", and tag, where words and marks
// are read one by one. It does not fail; a byte it cannot use in a tag becomes an Invalid token.
std::vector<Token> lex(std::string_view source) {
  std::vector<Token> tokens;
  const std::size_t size = source.size();
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(source[i]); };
  // Two-byte markers need their second byte checked against the end first: a template
  // may end in a lone "{" or "%".
  auto pair_at = [&](std::size_t i, char first, char second) {
    return i + 1 < size && source[i] == first && source[i + 1] == second;
  };

  std::size_t pos = 0;
  bool in_tag = false;
  for (;;) {
    // White space is dropped inside tags only; in text it belongs to the output.
    if (in_tag) {
      while (pos < size && is_space(byte(pos))) ++pos;
    }
    if (pos >= size) break;

    // "!", "%}" and "{%" are recognised in both modes, so a "!" or "%}" that begins a run
    // of text is a token and not text.
    if (source[pos] == '!') {
      tokens.push_back({TokenKind::Bang, source.substr(pos, 1)});
      ++pos;
    } else if (pair_at(pos, '%', '}')) {
      tokens.push_back({TokenKind::TagClose, source.substr(pos, 2)});
      pos += 2;
      in_tag = false;
    } else if (pair_at(pos, '{', '%')) {
      tokens.push_back({TokenKind::TagOpen, source.substr(pos, 2)});
      pos += 2;
      in_tag = true;
    } else if (in_tag) {
      if (starts_identifier(byte(pos))) {
        std::size_t end = pos + 1;
        while (end < size && continues_identifier(byte(end))) ++end;
        // The whole word is compared, so "iffy" is a variable and not an "if".
        const std::string_view word = source.substr(pos, end - pos);
        TokenKind kind = TokenKind::Variable;
        if (word == "if")
          kind = TokenKind::If;
        else if (word == "else")
          kind = TokenKind::Else;
        else if (word == "endif")
          kind = TokenKind::EndIf;
        tokens.push_back({kind, word});
        pos = end;
      } else {
        // The position counts bytes from 1: in "{%}" the "}" is at index 2 and is reported at 3.
        tokens.push_back({TokenKind::Invalid, source.substr(pos, 1), pos + 1});
        ++pos;
      }
    } else {
      // The byte at pos is known not to open a tag, so the search starts after it: "{{%" gives the
      // text "{" and then a tag mark. A "!" or "%}" further inside the run stays text.
      std::size_t end = pos + 1;
      while (end < size && !pair_at(end, '{', '%')) ++end;
      tokens.push_back({TokenKind::Text, source.substr(pos, end - pos)});
      pos = end;
    }
  }
  return tokens;
}

Result<std::vector<Node>> parse(const std::vector<Token>& tokens) {
  Parser parser(tokens);
  std::vector<Node> nodes;
  // Whatever token stops the loop (a stray "else", "endif" or "!") ends the document.
  for (;;) {
    auto node = parser.parse_node();
    if (!node) return fail(std::move(node.error()));
    if (!*node) break;
    nodes.push_back(std::move(**node));
  }
  return nodes;
}

std::string dump(const std::vector<Token>& tokens) {
  std::string out;
  for (const Token& token : tokens) {
    if (!out.empty()) out.push_back(' ');
    switch (token.kind) {
      case TokenKind::Variable:
        out.push_back('$');
        append_escaped(out, token.bytes);
        break;
      case TokenKind::Text:
        out.push_back('"');
        append_escaped(out, token.bytes);
        out.push_back('"');
        break;
      case TokenKind::Invalid:
        out.push_back('?');
        append_escaped(out, token.bytes);
        out.push_back('@');
        out += std::to_string(token.position);
        break;
      default:
        // The remaining kinds have a fixed spelling, which the error messages use as well.
        out += describe(token);
    }
  }
  return out;
}

std::string dump(const std::vector<Node>& nodes) {
  std::string out;
  dump_nodes(out, nodes);
  return out;
}

}  // namespace internal

namespace {

using internal::Node;
using internal::NodeKind;

// A name with invalid UTF-8 fails only when reached, so an untaken branch may hold one.
Result<const std::string*> lookup(std::string_view name, const Variables& variables) {
  if (Status valid = validate_utf8(name); !valid) return fail(std::move(valid.error()));
  auto it = variables.find(name);
  if (it == variables.end()) return fail("Unrecognized variable: " + std::string(name));
  return &it->second;
}

// Appends to out as it goes, so after a failure out holds a partial result. Values are appended as
// they are and not read as template text again.
Status evaluate(const std::vector<Node>& nodes, const Variables& variables, std::string& out) {
  for (const Node& node : nodes) {
    if (node.kind == NodeKind::Text) {
      out.append(node.bytes);
      continue;
    }
    // Also runs for an if node before a branch is chosen, so an unknown name in a condition fails
    // even if both branches are empty.
    auto value = lookup(node.bytes, variables);
    if (!value) return fail(std::move(value.error()));
    if (node.kind == NodeKind::Variable) {
      out.append(**value);
      continue;
    }
    // Just the empty string and exactly "false" count as false; "0" and "False" are true.
    const bool truthy = !(*value)->empty() && **value != "false";
    // The then branch runs when the two differ: the value "false" under "!" compares false with
    // true and takes it, while "yes" under "!" goes to the else branch, if there is one.
    if (truthy != node.negated) {
      if (auto status = evaluate(node.then_branch, variables, out); !status) return status;
    } else if (node.else_branch) {
      if (auto status = evaluate(*node.else_branch, variables, out); !status) return status;
    }
  }
  return {};
}

}  // namespace

Result<std::string> render(std::string_view source, const Variables& variables) {
  const std::vector<internal::Token> tokens = internal::lex(source);
  auto nodes = internal::parse(tokens);
  if (!nodes) return fail(std::move(nodes.error()));
  std::string out;
  if (Status evaluated = evaluate(*nodes, variables, out); !evaluated) {
    return fail(std::move(evaluated.error()));
  }
  // Checks text and inserted values together, once they are joined. Invalid bytes in the text of a
  // branch not taken do not reach the output and cause no error.
  if (Status valid = validate_utf8(out); !valid) return fail(std::move(valid.error()));
  return out;
}

}  // namespace kodra::lte
