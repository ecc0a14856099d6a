// The files of --dot: nothing planted at a name the program tries is followed, opened or reused,
// and a file keeps the permissions it had.
#include "console/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <system_error>
#include <thread>

namespace {

namespace fs = std::filesystem;

// Temporary names from a counter: the first name tried for any file ends in twelve '0', the next
// in twelve '1'; with `sameEveryTime`, every try gives the first name.
int randomCalls = 0;
bool sameEveryTime = false;
void CountingSource(std::span<unsigned char> bytes) {
  std::fill(bytes.begin(), bytes.end(),
            static_cast<unsigned char>(sameEveryTime ? 0 : randomCalls));
  ++randomCalls;
}

class Scratch {
 public:
  Scratch() : path_(fs::temp_directory_path() / ("graph-demo-files-" + std::to_string(getpid()))) {
    fs::remove_all(path_);
    fs::create_directories(path_ / "pictures");
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  ~Scratch() {
    console::FileFolder::SetRandomSourceForTesting(nullptr);
    fs::remove_all(path_);
  }
  fs::path pictures() const { return path_ / "pictures"; }
  fs::path outside() const { return path_ / "mine"; }

 private:
  fs::path path_;
};

std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

enum class Planted { kLinkToMine, kPipe, kFolder };

struct PlantCase {
  const char* name;
  const char* at;  // where the thing is planted in the folder
  Planted what;
  bool everyTryTaken;  // every temporary name tried is the planted one: the files are not written
};

void PrintTo(const PlantCase& c, std::ostream* out) {
  *out << c.name;
}

class PlantedThings : public testing::TestWithParam<PlantCase> {};

TEST_P(PlantedThings, AreLeftAsTheyWere) {
  const PlantCase& c = GetParam();
  const Scratch scratch;
  std::ofstream(scratch.outside()) << "my own file";
  fs::permissions(scratch.outside(), fs::perms::owner_read | fs::perms::owner_write);
  const fs::path at = scratch.pictures() / c.at;
  switch (c.what) {
    case Planted::kLinkToMine:
      fs::create_symlink(scratch.outside(), at);
      break;
    case Planted::kPipe:
      ASSERT_EQ(mkfifo(at.c_str(), 0666), 0);
      break;
    case Planted::kFolder:
      fs::create_directory(at);
      break;
  }
  const fs::file_type plantedType = fs::symlink_status(at).type();
  console::FileFolder::SetRandomSourceForTesting(CountingSource);
  sameEveryTime = c.everyTryTaken;
  randomCalls = 0;
  console::FileFolder folder;
  const std::error_code opened = folder.Open(scratch.pictures());
  randomCalls = 0;
  const std::array<console::FileToWrite, 2> files = {
      {{.name = "graph-1.dot", .bytes = "picture"}, {.name = "graph-1.steps", .bytes = "steps"}}};
  const console::FilesWritten written = folder.WriteTogether(files);

  EXPECT_EQ(ReadFile(scratch.outside()), "my own file");
  EXPECT_EQ(fs::status(scratch.outside()).permissions(),
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(fs::symlink_status(at).type(), plantedType);
  if (c.everyTryTaken) {
    // The probe, or else the picture, found no free name.
    EXPECT_EQ(opened ? opened : written.error, std::errc::file_exists);
    EXPECT_EQ(Names(scratch.pictures()), std::set<std::string>{c.at});
    return;
  }
  ASSERT_FALSE(opened) << opened.message();
  ASSERT_FALSE(written.error) << written.error.message();
  EXPECT_EQ(ReadFile(scratch.pictures() / "graph-1.dot"), "picture");
  EXPECT_EQ(ReadFile(scratch.pictures() / "graph-1.steps"), "steps");
  EXPECT_EQ(Names(scratch.pictures()),
            (std::set<std::string>{c.at, "graph-1.dot", "graph-1.steps"}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlantedThings,
    testing::Values(
        PlantCase{"LinkAtFirstPictureName", ".graph-1.dot.000000000000", Planted::kLinkToMine,
                  false},
        PlantCase{"PipeAtFirstPictureName", ".graph-1.dot.000000000000", Planted::kPipe, false},
        PlantCase{"FolderAtFirstStepsName", ".graph-1.steps.000000000000", Planted::kFolder, false},
        PlantCase{"LinkAtFirstProbeName", ".graph-demo.000000000000", Planted::kLinkToMine, false},
        PlantCase{"PipeAtFirstProbeName", ".graph-demo.000000000000", Planted::kPipe, false},
        PlantCase{"PipeAtEveryPictureName", ".graph-1.dot.000000000000", Planted::kPipe, true},
        PlantCase{"LinkAtEveryProbeName", ".graph-demo.000000000000", Planted::kLinkToMine, true}),
    [](const testing::TestParamInfo<PlantCase>& info) { return std::string(info.param.name); });

struct ModeCase {
  const char* name;
  mode_t umask;
  int earlier;  // the earlier file's mode, or -1 for none
  mode_t expected;
  bool secondName = false;  // the earlier file has another name too (a planted hard link)
};

void PrintTo(const ModeCase& c, std::ostream* out) {
  *out << c.name;
}

class Permissions : public testing::TestWithParam<ModeCase> {};

TEST_P(Permissions, AreTheUmasksForANewFileAndTheEarlierOnesForAReplacedOne) {
  const ModeCase& c = GetParam();
  const Scratch scratch;
  const fs::path picture = scratch.pictures() / "graph-1.dot";
  if (c.earlier >= 0) {
    std::ofstream(picture) << "earlier";
    ASSERT_EQ(chmod(picture.c_str(), static_cast<mode_t>(c.earlier)), 0);
    if (c.secondName) {
      fs::create_hard_link(picture, scratch.outside());
    }
  }
  const mode_t saved = umask(c.umask);
  console::FileFolder folder;
  ASSERT_FALSE(folder.Open(scratch.pictures()));
  const std::array<console::FileToWrite, 1> files = {{{.name = "graph-1.dot", .bytes = "new"}}};
  const console::FilesWritten written = folder.WriteTogether(files);
  umask(saved);
  ASSERT_FALSE(written.error) << written.error.message();
  struct stat status {};
  ASSERT_EQ(stat(picture.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777U, c.expected);
  EXPECT_EQ(ReadFile(picture), "new");
  if (c.secondName) {
    EXPECT_EQ(ReadFile(scratch.outside()), "earlier");  // a new file, not the linked one
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Permissions,
    testing::Values(ModeCase{"NewUnderUmask022", 022, -1, 0644},
                    ModeCase{"NewUnderUmask077", 077, -1, 0600},
                    ModeCase{"ReplacedPrivateStaysPrivate", 022, 0600, 0600},
                    ModeCase{"ReplacedKeepsWhatTheUmaskWouldTake", 077, 0664, 0664},
                    ModeCase{"ReplacedReadOnlyStaysReadOnly", 022, 0444, 0444},
                    ModeCase{"ReplacedWithASecondNameHandsNothingOn", 022, 0666, 0644, true},
                    ModeCase{"ReplacedExecutableWithASecondName", 077, 0777, 0600, true}),
    [](const testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

// Two runs writing a picture and its steps into one folder take turns for the renames: while one
// is held between its two renames, the other waits, and the pair on disk is one run's.
std::atomic<int> pauses{0};
void PauseTheFirst() {
  if (pauses++ == 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
}

TEST(Turns, APairOnDiskIsOneRunsWhole) {
  const Scratch scratch;
  pauses = 0;
  console::FileFolder::SetPauseBetweenRenamesForTesting(PauseTheFirst);
  const auto write = [&](std::string_view bytes) {
    console::FileFolder folder;
    ASSERT_FALSE(folder.Open(scratch.pictures()));
    const std::array<console::FileToWrite, 2> pair = {
        {{.name = "graph-1.dot", .bytes = bytes}, {.name = "graph-1.steps", .bytes = bytes}}};
    const console::FilesWritten written = folder.WriteTogether(pair);
    EXPECT_FALSE(written.error) << written.error.message();
    EXPECT_FALSE(written.unlocked) << written.unlocked.message();
  };
  std::thread first(write, "first");
  while (pauses == 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  write("second");
  first.join();
  console::FileFolder::SetPauseBetweenRenamesForTesting(nullptr);
  EXPECT_EQ(ReadFile(scratch.pictures() / "graph-1.dot"),
            ReadFile(scratch.pictures() / "graph-1.steps"));
}

// A turn that another holds for too long: the pair is written all the same, and the result says
// why it did not wait its turn.
TEST(Turns, NotHadInTimeIsSaidAndThePairWrittenAllTheSame) {
  const Scratch scratch;
  const int holder = open(scratch.pictures().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_EQ(flock(holder, LOCK_EX), 0);
  console::FileFolder folder;
  ASSERT_FALSE(folder.Open(scratch.pictures()));
  const std::array<console::FileToWrite, 2> pair = {
      {{.name = "graph-1.dot", .bytes = "picture"}, {.name = "graph-1.steps", .bytes = "steps"}}};
  const console::FilesWritten written = folder.WriteTogether(pair);
  close(holder);
  EXPECT_FALSE(written.error) << written.error.message();
  EXPECT_EQ(written.unlocked, std::errc::timed_out);
  EXPECT_EQ(ReadFile(scratch.pictures() / "graph-1.dot"), "picture");
  EXPECT_EQ(ReadFile(scratch.pictures() / "graph-1.steps"), "steps");
}

}  // namespace
