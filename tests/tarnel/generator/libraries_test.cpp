// The RE/flex build's check that tarnel exits 0 only with files that build
// with both scanner libraries. Every description of the suite that tarnel
// accepts (the description files of the tests, the examples and the guide,
// and those that the tests hand to tarnel, which run_program keeps when
// TARNEL_ACCEPTED names a folder: those tests are run again with it) is
// written again and built: its .lex with RE/flex's reflex and with lexgen,
// its .grm with Bison, and every C++ file compiled, syntax only, against
// each library's headers. The descriptions build in parallel.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "run_tarnel.hpp"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  std::istringstream in(text);
  for (std::string part; std::getline(in, part, sep);)
    if (!part.empty()) parts.push_back(part);
  return parts;
}

std::string quoted(const std::string& s) { return "'" + s + "'"; }

// The names a description uses with %using.
std::vector<std::string> used_names(const std::string& text) {
  std::vector<std::string> names;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.compare(0, 7, "%using ") != 0) continue;
    std::istringstream words(line.substr(7));
    for (std::string u; words >> u;) names.push_back(u);
  }
  return names;
}

// A folder holding one description file of the suite (and, before it in
// the arguments, the descriptions it uses that lie beside it), as
// run_program keeps a run.
void keep_description(const fs::path& tn, const std::string& to) {
  fs::create_directories(to);
  std::string args;
  for (const std::string& u : used_names(read_file(tn))) {
    const fs::path used = tn.parent_path() / (u + ".tn");
    if (!fs::exists(used)) continue;
    fs::copy_file(used, to + "/" + used.filename().string(), fs::copy_options::overwrite_existing);
    args += used.filename().string() + "\n";
  }
  fs::copy_file(tn, to + "/" + tn.filename().string(), fs::copy_options::overwrite_existing);
  write_file(to + "/args", args + tn.filename().string() + "\n");
  write_file(to + "/stdin", "");
}

// The shell commands that build what tarnel wrote into `dir`, each step
// run whatever the others gave: "" when a description uses a header that is
// not at hand (a %using of a description the suite does not have).
std::string build_script(const std::string& dir, const std::set<std::string>& inputs) {
  const std::string common = std::string(CXX_COMPILER) + " -std=c++17 -fsyntax-only -w -I" +
                             quoted(dir) + " " + PROJECT_INCLUDES;
  const std::string with_reflex = common + " -I" + quoted(REFLEX_INCLUDE_DIR);
  const std::string with_lexgen = common + " -I" + quoted(LEXGEN_INCLUDE_DIR);
  auto tool = [](const std::string& command) { return command + " || echo 'tool failed: " + command + "'\n"; };
  std::string script = "cd " + quoted(dir) + "\n";
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    const std::string ext = e.path().extension().string();
    const std::string stem = name.substr(0, name.size() - ext.size());
    if (inputs.count(name)) {
      for (const std::string& u : used_names(read_file(e.path())))
        if (!fs::exists(dir + "/" + u + ".hpp")) return "";
      continue;
    }
    if (ext == ".lex") {
      script += tool(std::string(REFLEX_EXE) + " --flex -o " + stem + ".reflex.cc " + name);
      script += with_reflex + " " + stem + ".reflex.cc\n";
      script += tool(std::string(LEXGEN_EXE) + " -o " + stem + ".lexgen.cc " + name);
      script += with_lexgen + " " + stem + ".lexgen.cc\n";
    } else if (ext == ".grm") {
      script += tool(std::string(BISON_EXE) + " -Wno-other -o " + stem + ".grm.cc " + name);
      script += with_reflex + " " + stem + ".grm.cc\n";
    } else if (ext == ".cpp") {
      script += with_reflex + " " + name + "\n";
    }
  }
  return script;
}

// What in a build's log is tarnel's fault: a tool that failed, or a
// compiler error that is not in the description's own code (which #line
// directives place in the description; the tests' descriptions need not
// hold code that compiles).
std::string faults(const std::string& log, const std::set<std::string>& inputs) {
  std::string found;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t error = line.find(": error: ");
    const bool tool = line.compare(0, 12, "tool failed:") == 0;
    if (!tool && error == std::string::npos) continue;
    if (!tool && inputs.count(line.substr(0, line.find(':')))) continue;
    found += line + "\n";
  }
  return found;
}

TEST(BothLibraries, AcceptedDescriptionsBuild) {
  const std::string root = scratch_folder("libraries");
  const std::string kept = root + "/kept";
  // The tests that hand descriptions to tarnel, run again to keep them.
  setenv("TARNEL_ACCEPTED", kept.c_str(), 1);
  for (const std::string& test : split(COLLECTING_TESTS, '|')) run_program(test, {}, root);
  unsetenv("TARNEL_ACCEPTED");
  const std::size_t from_tests = fs::exists(kept) ? std::distance(fs::directory_iterator(kept), {}) : 0;
  EXPECT_GE(from_tests, 10u);
  int n = 0;
  for (const char* sub : {"tests", "examples", "docs/examples", "tarnel/reader"})
    for (const auto& e : fs::recursive_directory_iterator(std::string(SOURCE_DIR) + "/" + sub))
      if (e.is_regular_file() && e.path().extension() == ".tn")
        keep_description(e.path(), kept + "/file_" + std::to_string(++n));

  // Each kept run again in its folder, then built.
  std::vector<std::string> folders;
  for (const auto& e : fs::directory_iterator(kept)) folders.push_back(e.path());
  std::sort(folders.begin(), folders.end());
  std::atomic<std::size_t> next{0};
  std::mutex m;
  std::vector<std::string> failures;
  int built = 0, refused = 0, unused = 0;
  auto work = [&] {
    for (std::size_t i; (i = next++) < folders.size();) {
      const std::string& dir = folders[i];
      const std::vector<std::string> args = split(read_file(dir + "/args"), '\n');
      // The files before tarnel runs: the descriptions, the used headers;
      // "" names standard input in messages.
      std::set<std::string> inputs{"build.sh", "build.log", ""};
      for (const auto& e : fs::directory_iterator(dir)) inputs.insert(e.path().filename().string());
      RunResult r = run_program(TARNEL_EXE, args, dir, read_file(dir + "/stdin"));
      const bool from_a_test = fs::path(dir).filename().string().compare(0, 5, "file_") != 0;
      std::string failure;
      int* count = &built;
      if (r.status != 0) {
        // A description file that tarnel refuses is no case; a run that a
        // test saw written must be written again.
        count = &refused;
        if (from_a_test && !fs::exists(dir + "/checked"))
          failure = dir + ": accepted in a test, now refused: " + r.err;
      } else {
        const std::string script = build_script(dir, inputs);
        if (script.empty()) {
          count = &unused;
        } else {
          write_file(dir + "/build.sh", script);
          std::system(("sh " + quoted(dir + "/build.sh") + " >" + quoted(dir + "/build.log") + " 2>&1").c_str());
          const std::string found = faults(read_file(dir + "/build.log"), inputs);
          if (!found.empty())
            failure = dir + " (" + read_file(dir + "/args") + ") does not build:\n" + found.substr(0, 2000);
        }
      }
      std::lock_guard<std::mutex> lock(m);
      ++*count;
      if (!failure.empty()) failures.push_back(failure);
    }
  };
  std::vector<std::thread> threads(std::max(2u, std::thread::hardware_concurrency()));
  for (std::thread& t : threads) t = std::thread(work);
  for (std::thread& t : threads) t.join();
  for (const std::string& f : failures) ADD_FAILURE() << f;
  std::cout << built << " accepted descriptions built with both libraries (" << from_tests
            << " runs of the tests, " << n << " description files: " << refused
            << " refused, " << unused << " using a header not at hand)" << std::endl;
  EXPECT_GE(built, 40);
}

// tarnel built with RE/flex takes a pattern when RE/flex's reflex takes it
// in a ".lex", and refuses it when reflex does, case-insensitive or not;
// it refuses more only those below.
TEST(BothLibraries, PatternsAsReflexTakesThem) {
  const std::string dir = scratch_folder("patterns");
  const char* const patterns[] = {
      "[z-a]", "a{3,1}", "(\"\"|a)", "(?#x)", "\\Q\\E", "\"\"*", "$", "\\b", "a{0}", "^", "\\z",
      "(?=a)", "\"\"/a", "a/b", "a$", "^a", "\\x41", "\\x4", "\\p{L}", "\\R", "\\X", "(?=a)b",
      "(?u:\\p{L})", "\"a b\"", "\"==\"", "\\=", "\\_", "\\0", "\\00", "\\12", "a{,3}", "a*?",
      "a*+", "[[:alpha:]]", "[a-z&&[aeiou]]", "[a-z]{-}[aeiou]", "a|", "()", "\\E", "{2}",
      "(?!a)b", "(?<n>a)", "(?^a)", "a\\Z", "[^\\x00-\\xff]", "[\xe9]", "\xc3\xa9", "(?q:\"a\")",
      "(?i:ab)", "(?s).", "\\cA", "\\e", "\\N", "\\L", "[^a]", "\\W", "[a-c]"};
  for (const std::string option : {"", " case-insensitive"}) {
    for (const char* pattern : patterns) {
      RunResult t = run_program(TARNEL_EXE, {"-d9"}, dir,
                                "%option" + option + " yylex\n%%\n" + std::string(pattern) + " ;\nb ;\n");
      write_file(dir + "/p.lex", "%option noyywrap" + option + "\n%%\n" + std::string(pattern) +
                                     "\t{ return 1; }\nb\t{ return 2; }\n%%\n");
      RunResult r = run_program(REFLEX_EXE, {"--flex", "-o", "p.cc", "p.lex"}, dir);
      const bool reflex_takes = r.status == 0 && r.err.find("error") == std::string::npos;
      // Refused where reflex takes it: a pattern that can match only the
      // empty text, and a byte above 0x7f in brackets when case-insensitive,
      // which reflex makes an empty class that takes in the rules after it.
      const bool more = t.err.find("Empty pattern") != std::string::npos ||
                        (option != "" && std::string(pattern) == "[\xe9]");
      if (reflex_takes && more) continue;
      EXPECT_EQ(t.status == 0, reflex_takes) << pattern << option << "\ntarnel: " << t.err << "reflex: " << r.err;
    }
  }
}

}  // namespace
