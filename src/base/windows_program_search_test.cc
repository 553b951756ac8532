#include "base/windows_program_search.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace kodra::windows {
namespace {

// A Windows file system in miniature: names compare without regard to letter case.
struct CaseBlindLess {
  bool operator()(const std::string& a, const std::string& b) const {
    auto lower = [](std::string s) {
      for (char& c : s) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
      return s;
    };
    return lower(a) < lower(b);
  }
};

const std::set<std::string, CaseBlindLess> kFiles = {
    "C:\\bin1\\rustc.exe", "C:\\dir space\\cargo.exe",
    "C:\\bin2\\kodra.cmd", "C:\\bin2\\npm.cmd",
    "C:\\bin1\\both.cmd",  "C:\\bin1\\both.exe",
    "C:\\bin2\\rustc.cmd", "C:\\bin3\\node.exe",
    "C:\\bin1\\node.vbs",  "C:\\bin1\\dx.com",
    "C:\\bin3\\dx.exe",    "C:\\bin1\\old.bat.exe",
    "rustc.exe",           ".\\trunk.exe",
};
const std::string kPath = "C:\\bin1;;\"C:\\dir space\";C:\\bin2\\;C:\\bin3";
const std::string kWinePathext = ".com;.exe;.bat;.cmd;.vbs;.vbe;.js;.jse;.wsf;.wsh";

bool in_fixture(const std::string& path) { return kFiles.contains(path); }

TEST(WindowsProgramSearchTest, FindsWhatCmdWouldRunFirst) {
  const struct {
    std::string name;
    std::optional<std::string> pathext;
    std::optional<FoundProgram> found;
  } cases[] = {
      {"rustc", ".COM;.EXE;.BAT;.CMD",
       FoundProgram{"C:\\bin1\\rustc.EXE", ProgramKind::kExecutable}},
      // A quoted entry, an entry ending in a backslash, and shims found through .CMD.
      {"cargo", ".COM;.EXE;.BAT;.CMD",
       FoundProgram{"C:\\dir space\\cargo.EXE", ProgramKind::kExecutable}},
      {"kodra", ".COM;.EXE;.BAT;.CMD", FoundProgram{"C:\\bin2\\kodra.CMD", ProgramKind::kBatch}},
      // Within one directory PATHEXT's order decides; .COM comes before .EXE.
      {"both", ".COM;.EXE;.BAT;.CMD", FoundProgram{"C:\\bin1\\both.EXE", ProgramKind::kExecutable}},
      {"both", ".CMD;.EXE", FoundProgram{"C:\\bin1\\both.CMD", ProgramKind::kBatch}},
      {"dx", ".COM;.EXE;.BAT;.CMD", FoundProgram{"C:\\bin1\\dx.COM", ProgramKind::kExecutable}},
      // Extensions CreateProcessW cannot start are passed over, in Wine's PATHEXT too.
      {"node", kWinePathext, FoundProgram{"C:\\bin3\\node.exe", ProgramKind::kExecutable}},
      {"node", ".VBS;.EXE", FoundProgram{"C:\\bin3\\node.EXE", ProgramKind::kExecutable}},
      // Unset, empty, or nothing runnable: the usual four.
      {"npm", std::nullopt, FoundProgram{"C:\\bin2\\npm.CMD", ProgramKind::kBatch}},
      {"npm", "", FoundProgram{"C:\\bin2\\npm.CMD", ProgramKind::kBatch}},
      {"npm", ".VBS;;.JS;EXE", FoundProgram{"C:\\bin2\\npm.CMD", ProgramKind::kBatch}},
      // A name with its extension: that file first, in each directory in turn.
      {"rustc.cmd", ".COM;.EXE;.BAT;.CMD",
       FoundProgram{"C:\\bin2\\rustc.cmd", ProgramKind::kBatch}},
      {"RUSTC.EXE", ".com;.exe", FoundProgram{"C:\\bin1\\RUSTC.EXE", ProgramKind::kExecutable}},
      // Another extension in the name is part of the name.
      {"old.bat", ".EXE", FoundProgram{"C:\\bin1\\old.bat.EXE", ProgramKind::kExecutable}},
      // A path is tried where it points, and only there.
      {"C:\\bin2\\rustc", ".EXE;.CMD", FoundProgram{"C:\\bin2\\rustc.CMD", ProgramKind::kBatch}},
      {".\\trunk", ".EXE", FoundProgram{".\\trunk.EXE", ProgramKind::kExecutable}},
      {"C:\\bin1\\node", ".EXE", std::nullopt},
      // Neither the current directory nor anything absent.
      {"trunk", ".EXE", std::nullopt},
      {"nothing", ".COM;.EXE;.BAT;.CMD", std::nullopt},
      {"", ".EXE", std::nullopt},
  };
  for (const auto& c : cases) {
    std::optional<std::string_view> pathext;
    if (c.pathext) pathext = *c.pathext;
    EXPECT_EQ(find_program(c.name, kPath, pathext, in_fixture), c.found)
        << c.name << " with PATHEXT " << c.pathext.value_or("(unset)");
  }
}

TEST(WindowsProgramSearchTest, NoPathEntryMeansTheCurrentDirectory) {
  for (const std::string path : {"", ";", ";;\"\";"}) {
    EXPECT_EQ(find_program("rustc", path, ".EXE", in_fixture), std::nullopt) << path;
  }
}

TEST(WindowsProgramSearchTest, AsksDirectoryByDirectoryAndStopsAtTheFirst) {
  std::vector<std::string> asked;
  auto record = [&](const std::string& path) {
    asked.push_back(path);
    return path == "C:\\b\\tool.BAT";
  };
  const std::optional<FoundProgram> found =
      find_program("tool", "C:\\a;C:\\b;C:\\c", std::nullopt, record);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->path, "C:\\b\\tool.BAT");
  EXPECT_EQ(asked, (std::vector<std::string>{
                       "C:\\a\\tool.COM", "C:\\a\\tool.EXE", "C:\\a\\tool.BAT", "C:\\a\\tool.CMD",
                       "C:\\b\\tool.COM", "C:\\b\\tool.EXE", "C:\\b\\tool.BAT"}));
}

}  // namespace
}  // namespace kodra::windows
