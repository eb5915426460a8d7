/*
 * Points the log at one folder at a time, closing the open log before each switch. A googletest
 * environment registered during static initialisation makes the program's folder before the first
 * test runs and removes it after the last.
 */
#include "tests/support/layer_log_folder.h"

#include <gtest/gtest.h>

#include <memory>

#include "library/core/log/RzLog.h"
#include "tests/support/ascii_text.h"

namespace test_support {
namespace {

void SendLogTo(const std::filesystem::path& folder) {
  RuZiv::Log_Close();
  RuZiv::Log_SetDirectory(Wide(folder.string()).c_str());
}

class ProgramLogFolder : public ::testing::Environment {
 public:
  void SetUp() override {
    folder_ = std::make_unique<TempDir>();
    SendLogTo(folder_->path());
  }
  void TearDown() override {
    // The log lets go of the folder before it is deleted.
    RuZiv::Log_Close();
    RuZiv::Log_SetDirectory(nullptr);
    folder_.reset();
  }
  const std::filesystem::path& path() const { return folder_->path(); }

 private:
  std::unique_ptr<TempDir> folder_;
};

// googletest owns and deletes the environment; this pointer only borrows it.
ProgramLogFolder* const g_programFolder =
    static_cast<ProgramLogFolder*>(::testing::AddGlobalTestEnvironment(new ProgramLogFolder));

}  // namespace

void UseLogFolder(const TempDir& folder) { SendLogTo(folder.path()); }

void UseLogFolder(const std::filesystem::path& folder) { SendLogTo(folder); }

// Needs SetUp to have run, since the folder is null before it and after TearDown.
void UseProgramLogFolder() { SendLogTo(g_programFolder->path()); }

}  // namespace test_support
