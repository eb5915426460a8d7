// The packer as the build runs it: a header and a depfile from a manifest,
// and an exit status with a message, and no header, when it cannot pack.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

class ShaderPackToolTest : public testing::Test {
 protected:
  // The packer's exit status; its messages land in "messages.txt".
  int Run(const std::string& arguments) {
    // The quotes around the path keep a folder name with spaces in one piece for the shell. "2>"
    // empties the file on each run, so a case never sees the messages of the one before.
    const std::string command =
        std::string(SHADER_PACK_TOOL) + " " + arguments + " 2> '" + (folder_ / "messages.txt") + "'";
    const int status = std::system(command.c_str());
    // std::system returns a wait status, from which the exit code has to be unpacked. A command
    // that did not exit normally gives -1, which no test expects.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Arguments(const std::string& manifest) {
    return "--manifest '" + (folder_ / manifest) + "' --output '" + (folder_ / "out/Package.h") +
           "' --symbol Package --namespace test::packs --depfile '" + (folder_ / "out/Package.d") + "'";
  }

  test_support::TempDir folder_;
};

TEST_F(ShaderPackToolTest, WritesTheHeaderAndListsTheFilesItRead) {
  // Files are found beside the manifest; a space in a folder name is
  // escaped in the depfile.
  folder_.WriteFile("my shaders/a.glsl", "#version 330 core\nvoid main() {}\n");
  // a.glsl serves both a table slot and an archive member, yet the depfile expected below lists it
  // once.
  folder_.WriteFile("my shaders/pack.txt", "table 2\ncode 0 a.glsl\narchive\nmember A.pso a.glsl\n");
  folder_.WriteFile("out/.keep", "");
  ASSERT_EQ(Run(Arguments("my shaders/pack.txt")), 0) << folder_.ReadFile("messages.txt");

  const std::string header = folder_.ReadFile("out/Package.h");
  for (const char* expected :
       {"namespace test::packs {", "inline char g_PackageBlock0[] =", "inline char g_PackageBlock1[] =",
        "inline constexpr std::size_t kPackageBlockCount = 2;",
        "inline char* const g_PackageBlocks[kPackageBlockCount] = {g_PackageBlock0, g_PackageBlock1};"}) {
    EXPECT_NE(header.find(expected), std::string::npos) << expected;
  }
  // The literal holds a single backslash before the space, the way make expects a space inside a
  // file name. Without it make would read two names.
  const std::string escaped = (folder_ / "my\\ shaders/");
  EXPECT_EQ(folder_.ReadFile("out/Package.d"),
            (folder_ / "out/Package.h") + ": " + escaped + "pack.txt \\\n  " + escaped + "a.glsl\n");
}

TEST_F(ShaderPackToolTest, ReportsWhatItCannotPackAndWritesNoHeader) {
  folder_.WriteFile("out/.keep", "");
  // A table of 2 has slots 0 and 1, so this manifest already fails as it is parsed.
  folder_.WriteFile("bad.txt", "table 2\ncode 2 a.glsl\n");
  // This one parses well and fails later, when the source is to be read; the message still gives
  // the manifest line that asked for it.
  folder_.WriteFile("missing.txt", "table 2\ncode 1 absent.glsl\n");
  // Status 1 stands for a manifest or source that cannot be used, status 2 for a command line that
  // is refused. x.txt need not exist, since the arguments are turned down first.
  const struct {
    std::string arguments;
    int status;
    std::string message;
  } cases[] = {
      {Arguments("bad.txt"), 1,
       "shader_pack: " + (folder_ / "bad.txt") + ": line 2: slot 2 is outside the table of 2\n"},
      {Arguments("missing.txt"), 1,
       "shader_pack: " + (folder_ / "missing.txt") + ": line 2: absent.glsl cannot be read\n"},
      {Arguments("absent.txt"), 1, "shader_pack: " + (folder_ / "absent.txt") + " cannot be read\n"},
      {"--manifest x.txt --output y.h", 2, "shader_pack: --manifest, --output and --symbol are needed\n"},
      {"--manifest x.txt --output y.h --symbol 9lives", 2,
       "shader_pack: --symbol must be an identifier, --namespace a (qualified) name\n"},
      {"--manifest", 2, "shader_pack: unknown option or missing value\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.arguments), c.status) << c.arguments;
    const std::string messages = folder_.ReadFile("messages.txt");
    // Compares the first line only, with its newline. If there is no newline at all, npos + 1
    // wraps to 0 and the empty string fails the comparison.
    EXPECT_EQ(messages.substr(0, messages.find('\n') + 1), c.message) << c.arguments;
    EXPECT_FALSE(folder_.Exists("out/Package.h")) << c.arguments;
  }
}

}  // namespace
