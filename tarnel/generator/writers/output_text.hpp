// Text helpers that the writers of the output files share: fixed lines, the
// paths and names of the output files, #line directives that point into the
// file being written, and how the written code names values, terminals and
// nodes.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <ostream>
#include <streambuf>
#include <string>

#include "options.hpp"
#include "tables.hpp"

// Writes fixed lines, each followed by a newline.
inline void write_lines(std::ostream& out, std::initializer_list<const char*> lines) {
  for (const char* line : lines) out << line << "\n";
}

// The path of the output file of base name `name` with extension `ext`, as
// it is written: the "-o" prefix, the name and the extension.
inline std::string output_path(const std::string& name, const std::string& ext) {
  return filepath + name + ext;
}
// The generated header as the other generated files include it: the last
// path component of the output prefix and the base name, and ".hpp".
std::string header_include(const std::string& name);
// The include guard of the generated header of base name `name`: the name
// upper-cased, with "_H" after it.
std::string guard_name(const std::string& name);
// Why the generated header of base name `name` could not be written as it
// is, "" when it can: the other files could not include it by its name, or
// its guard is one of a header that the generated program includes, or a
// name reserved to the compiler and its library.
std::string header_name_problem(const std::string& name);

// An output stream that writes through to another one and counts the lines
// written, so that a #line directive can point back into the file itself.
// Write errors show in the state of the stream written to.
class line_counting_stream : public std::ostream {
 public:
  explicit line_counting_stream(std::ostream& target);
  // The number of the line being written, from 1.
  int line() const { return buf_.newlines + 1; }
  // Whether nothing has been written on the current line yet.
  bool at_line_start() const { return buf_.last == '\n'; }

 private:
  struct counting_buf : std::streambuf {
    explicit counting_buf(std::ostream& t) : target(t) {}
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;
    std::ostream& target;
    int newlines = 0;
    char last = '\n';
  };
  counting_buf buf_;
};

// Ends the current line, unless nothing is written on it, and writes a
// #line directive that gives the following lines their own numbers in
// `file`, the path of the file being written: after description code, whose
// lines carry the description's numbers. Nothing with option noline.
void show_own_line(line_counting_stream& out, const std::string& file);

// Whether a value of this type is a text: "std::string" or "std::string?".
bool is_string_type(const std::string& type);
// Whether a value of this type owns something that ast::destroy releases.
bool need_destroy(const std::string& type);
// The YYSTYPE member number of a value type; 0 for no value.
int member_of(const std::string& type);
// What stands for a terminal in code: its token number, or for a character
// token without value its character code: the quoted character, or for a
// byte of 0x80 and above its value, which a quoted character (a signed char)
// would make negative, and the parser takes any negative token for the end
// of the input.
std::string token_of(const symbolinfo& info);
// Whether nodes carry a source range: with option locations, in a
// description that neither uses a tree nor is one (option ast), since a
// reader of a tree cannot tell whether its root class has a range.
bool node_locations();
// The number of fields of a node kind.
inline std::size_t field_count(const nodeinfo& info) {
  return info.node_types.empty() ? 0 : info.node_types.size() - 1;
}
