#include "output_text.hpp"

#include "names.hpp"

// The guard name: the base name with ASCII lower-case letters made
// upper-case, every byte above 127 written as two hexadecimal digits (names
// in other scripts get guards of their own) and every other byte that
// cannot stand in an identifier made "_"; a leading digit gets a "_" in
// front.
std::string guard_name(const std::string& name) {
  static const char hex[] = "0123456789ABCDEF";
  std::string g;
  for (char ch : name) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c >= 'a' && c <= 'z') {
      g += static_cast<char>(c - 'a' + 'A');
    } else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      g += ch;
    } else if (c > 127) {
      g += hex[c >> 4];
      g += hex[c & 15];
    } else {
      g += '_';
    }
  }
  if (!g.empty() && g[0] >= '0' && g[0] <= '9') g.insert(0, "_");
  return g + "_H";
}

std::string header_name_problem(const std::string& name) {
  // The other files include the header by its name, which no quote or line
  // break of a #include line may hold (the compiler ends the line at a
  // carriage return too).
  const std::string header = header_include(name);
  if (header.find_first_of("\"\n\r") != std::string::npos)
    return "Output file " + header + " can't be named in #include";
  // The guard of a header that the generated program includes would make
  // this header skip it, or it this header. They are the tree runtime's and
  // those of the scanner's run-time library: lexgen's and RE/flex's begin
  // with REFLEX_ but RE/flex's reflex/simd.h; the C++ and C libraries' are
  // names reserved to them (a test compares this with the guards that the
  // headers of a generated program define).
  const std::string guard = guard_name(name);
  if (guard == "ASTTYPES_H" || guard == "SIMD_H" || guard.compare(0, 7, "REFLEX_") == 0)
    return "Base name " + name + " gives the header guard " + guard + " of a run-time header";
  // Standard input's _H, which none of them uses, is kept.
  const bool reserved = (guard[0] == '_' && guard[1] >= 'A' && guard[1] <= 'Z' && guard != "_H") ||
                        guard.find("__") != std::string::npos;
  if (reserved)
    return "Base name " + name + " gives the header guard " + guard +
           ", a name reserved to the compiler and its library";
  return "";
}

std::string header_include(const std::string& name) {
  const std::string path = output_path(name, ".hpp");
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

line_counting_stream::line_counting_stream(std::ostream& target)
    : std::ostream(nullptr), buf_(target) {
  rdbuf(&buf_);
}

line_counting_stream::counting_buf::int_type line_counting_stream::counting_buf::overflow(
    int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const char ch = traits_type::to_char_type(c);
  xsputn(&ch, 1);
  return c;
}

std::streamsize line_counting_stream::counting_buf::xsputn(const char* s, std::streamsize n) {
  target.write(s, n);
  for (std::streamsize i = 0; i < n; ++i)
    if (s[i] == '\n') ++newlines;
  if (n > 0) last = s[n - 1];
  return n;
}

int line_counting_stream::counting_buf::sync() {
  target.flush();
  return target ? 0 : -1;
}

void show_own_line(line_counting_stream& out, const std::string& file) {
  if (!line_flag) return;
  if (!out.at_line_start()) out << "\n";
  out << "#line " << out.line() + 1 << " \"" << encode_string(file, 0) << "\"\n";
}

bool is_string_type(const std::string& t) { return t == "std::string" || t == "std::string?"; }

bool need_destroy(const std::string& type) {
  if (empty_type(type)) return false;
  if (is_string_type(type)) return true;
  if (type.back() == '?' || is_builtin_type(type)) return false;
  return true;
}

std::string token_of(const symbolinfo& info) {
  if (info.uid > 0) return std::to_string(info.uid);
  const std::string& quoted = info.altname;
  const std::string text = decode_string(quoted.size() >= 2 ? quoted.substr(1, quoted.size() - 2) : "");
  const unsigned char c = text.size() == 1 ? static_cast<unsigned char>(text[0]) : 0;
  return c >= 0x80 ? std::to_string(c) : quoted;
}

int member_of(const std::string& type) {
  if (empty_type(type)) return 0;
  auto it = union_fields.find(type);
  return it == union_fields.end() ? 0 : it->second;
}

bool node_locations() { return locations_flag == 2 && using_list.empty() && !ast_flag; }
