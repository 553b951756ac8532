// The stages behind lte::render, exposed for tests: `lex` turns the whole template into
// tokens (it never fails; unknown characters inside tags become Invalid tokens), `parse`
// builds the whole node list or gives the first syntax error, and `dump` writes either as
// one compact line so tests compare text.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace kodra::lte::internal {

enum class TokenKind { TagOpen, TagClose, Bang, If, Variable, Else, EndIf, Text, Invalid };

struct Token {
  TokenKind kind;
  // The name of a Variable, the bytes of a Text, the one byte of an Invalid.
  std::string_view bytes;
  // For Invalid: the byte offset of the character plus one.
  std::size_t position = 0;
};

// The text that error messages show for `token`.
std::string describe(const Token& token);

std::vector<Token> lex(std::string_view source);

enum class NodeKind { Text, Variable, If };

struct Node {
  NodeKind kind;
  // The bytes of a Text; the name of a Variable or of an If's condition.
  std::string_view bytes;
  bool negated = false;
  std::vector<Node> then_branch;
  // Present (possibly empty) exactly when the block has an "else".
  std::optional<std::vector<Node>> else_branch;
};

// The nodes borrow their bytes from the tokens' source.
Result<std::vector<Node>> parse(const std::vector<Token>& tokens);

// One line per list, e.g. `{% if ! $a %} "x"` for tokens and `if(!a){"x"}else{}` for nodes.
// Bytes outside printable ASCII, quotes and backslashes are escaped.
std::string dump(const std::vector<Token>& tokens);
std::string dump(const std::vector<Node>& nodes);

}  // namespace kodra::lte::internal
