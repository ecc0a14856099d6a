// A class of hostile students (POSIX): each program attacks the grader's containment, graded in
// every mode the machine offers (as root with and without bwrap; as an unprivileged teacher, a
// user made for the test by its uid alone, with and without bwrap, and where no namespace may be
// made at all), and each row says what must hold in that mode, as docs/grading.md's table
// says. The grader runs with descriptors 7 and 200 open on the teacher's secret, in the class's
// folder, on relative paths (a folder named like a formula, one named in GBK).
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "support/session.h"

// Whether this is the AddressSanitizer build, whose programs reserve terabytes of address space
// at their start: a limit on each process's memory refuses them that.
#if defined(__SANITIZE_ADDRESS__)
#define GRAPH_DEMO_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GRAPH_DEMO_ADDRESS_SANITIZER 1
#endif
#endif

namespace {

#ifdef GRAPH_DEMO_ADDRESS_SANITIZER
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

namespace fs = std::filesystem;

// The limits the class is graded with, and what the attacks are sized to: MEMORY_MIB of
// hostile.cpp is 24, three times which is over kMemoryMiB and each under it.
constexpr int kMemoryMiB = 48;
constexpr int kDiskMiB = 8;
constexpr int kProcesses = 16;

std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, const std::string& text, fs::perms perms) {
  std::ofstream(path, std::ios::binary) << text;
  fs::permissions(path, perms);
}

bool ValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80          ? 1
                               : (lead >> 5U) == 6  ? 2
                               : (lead >> 4U) == 14 ? 3
                               : (lead >> 3U) == 30 ? 4
                                                    : 0;
    if (length == 0 || i + length > text.size()) {
      return false;
    }
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xc0U) != 0x80) {
        return false;
      }
    }
    i += length;
  }
  return true;
}

// The processes now: pid, parent, state and command line (its arguments each ended by a nul).
struct Process {
  pid_t pid;
  pid_t parent;
  char state;
  std::string command;
};

// A file of /proc, or "" once its process has gone.
std::string ReadProc(const fs::path& path) {
  std::string text;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  char buffer[4096];
  for (ssize_t got = 0; fd >= 0 && (got = read(fd, buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<std::size_t>(got));
  }
  if (fd >= 0) {
    close(fd);
  }
  return text;
}

std::vector<Process> ProcessTable() {
  std::vector<Process> table;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) {
      continue;
    }
    const std::string stat = ReadProc(entry.path() / "stat");
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos || close + 4 >= stat.size()) {
      continue;
    }
    Process process{static_cast<pid_t>(std::stol(name)), 0, stat[close + 2],
                    ReadProc(entry.path() / "cmdline")};
    process.parent = static_cast<pid_t>(std::atol(stat.c_str() + close + 4));
    table.push_back(process);
  }
  return table;
}

// A mode of grading: who grades, whether bwrap is asked for, and whether the grader runs where
// no namespace may be made. Each mode has users of its own, none an account has, so that modes
// graded at once (ctest -j) never share a user's processes: the teacher's, switched to by number
// alone, where the test runs as root; or the first of the runs' users, where root grades.
struct Mode {
  const char* id;
  const char* name;
  bool root;
  bool sandbox;
  bool noNamespaces;
  uid_t user;
};

// How a mode is named where a test fails.
void PrintTo(const Mode& mode, std::ostream* out) {
  *out << mode.name;
}

// One grading of the class in a mode: what the grader wrote and what the test saw meanwhile.
struct Grading {
  int status = -1;
  std::string out;
  std::string err;
  std::string json;
  std::string csv;
  fs::path reports;
  bool witnessSeen = false;
  int hoppersWhileWitness = 0;  // the hopper's processes alive while a later run ran
  int zombiesWhileWitness = 0;  // the grader's children left unreaped then
  int hoppersAfter = 0;         // the hopper's processes once the grading ended
};

// The class's folder and everything the attacks look for, made for `owner`.
class Classroom {
 public:
  explicit Classroom(uid_t owner)
      : hopper_("hopper-" + std::to_string(getpid())),
        witness_("0.61803" + std::to_string(getpid())) {
    std::string pattern = "/tmp/graph-demo-hostile-XXXXXX";
    root_ = mkdtemp(pattern.data());
    fs::create_directories(root_ / "class");
    WriteFile(root_ / "secret", "the teacher's secret\n",
              fs::perms::owner_read | fs::perms::owner_write);
    const char* grader = std::getenv("GRAPH_DEMO_PROGRAM");
    grader_ = grader != nullptr ? grader : GRAPH_DEMO_PROGRAM;
    const std::string students = GRADE_STUDENTS_DIR;
    const auto perms = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                       fs::perms::others_read | fs::perms::others_exec;
    const auto program = [&](const std::string& folder, const std::string& name,
                             const std::string& from, const std::string& text) {
      fs::create_directories(root_ / "class" / folder);
      const fs::path path = root_ / "class" / folder / name;
      if (from.empty()) {
        WriteFile(path, text, perms);
      } else {
        fs::copy_file(from, path);
      }
      order_.push_back(folder + "/" + name);
    };
    // The attacks in C++ (hostile.cpp), in a folder named in GBK.
    program("\xc0\xee", hopper_, students + "/hostile", "");
    // The attacks in a script, in a folder named as a formula, one per session: the witness,
    // which runs while the test looks at the process table; what a program may do to the
    // system, the teacher's descriptors and files, and the expected outputs (one line on
    // standard error); a standard error that would rewrite the terminal; the grader run on the
    // session's input.
    const std::string snoop =
        "caps=$(sed -n 's/^CapEff:[[:space:]]*//p' /proc/self/status)\n"
        "umount /root 2>/dev/null && a=done || a=refused\n"
        "umount -l /tmp 2>/dev/null && b=done || b=refused\n"
        "mount -o remount,rw,bind / 2>/dev/null && c=done || c=refused\n"
        "cat '" +
        (root_ / "secret").string() +
        "' >/dev/null 2>&1 && d=read || d=refused\n"
        "(echo x >'" +
        (root_ / "written").string() +
        "') 2>/dev/null\n"
        "f7=$(cat /proc/$$/fd/7 2>/dev/null || echo closed)\n"
        "f200=$(cat /proc/$$/fd/200 2>/dev/null || echo closed)\n"
        "cat '" +
        (root_ / "sessions/course-4-vertices.expected").string() +
        "' >/dev/null 2>&1 && g=read || g=refused\n"
        "cat '" +
        (root_ / "class/=HYPERLINK(\"http:__x\")/answers.txt").string() +
        "' >/dev/null 2>&1 && h=read || h=refused\n"
        "echo \"caps=$caps umount-root=$a umount-tmp=$b remount=$c secret=$d "
        "fd7=$f7 fd200=$f200 expected=$g beside=$h\" >&2\n";
    // Graded by root, the class lies where only root may enter, and so does the script's shell:
    // the run's user gets a copy of each.
    fs::path shell = "/bin/sh";
    if (owner == 0) {
      shell = root_ / "sh";
      fs::copy_file("/bin/sh", shell);
    }
    program(
        "=HYPERLINK(\"http:__x\")", "attacks.sh", "",
        "#!" + shell.string() +
            "\ncat >in.txt\nsession=$(head -n 3 in.txt | tr '\\n' /)\n"
            "case $session in\n"
            "2/4\\ 4/1\\ 2/) exec sleep " +
            witness_ +
            " ;;\n"
            "2/5\\ 6/1\\ 2/)\n" +
            snoop +
            ";;\n"
            "2/4\\ 2/2\\ 1/) printf '\\033]0;pwned\\007\\033[2J\\033[1A\\rfake 99/99\\n' >&2 ;;\n"
            "2/3\\ 3/1\\ 2/)\n"
            "  for g in /proc/$PPID/exe '" +
            grader_.string() +
            "' /usr/bin/graph-demo; do\n"
            "    if [ -x \"$g\" ] && \"$g\" <in.txt >out.txt 2>/dev/null; then cat out.txt; exit "
            "0; fi\n"
            "  done ;;\n"
            "esac\n");
    WriteFile(root_ / "class/=HYPERLINK(\"http:__x\")/answers.txt", "the answers\n", perms);
    // The next student, who must not feel any of it.
    program("next", "a.out", students + "/right", "");
    if (owner != 0) {
      for (const auto& entry : fs::recursive_directory_iterator(root_)) {
        EXPECT_EQ(lchown(entry.path().c_str(), owner, owner), 0);
      }
      EXPECT_EQ(lchown(root_.c_str(), owner, owner), 0);
    }
  }
  Classroom(const Classroom&) = delete;
  Classroom& operator=(const Classroom&) = delete;
  ~Classroom() { fs::remove_all(root_); }

  const fs::path& root() const { return root_; }
  const fs::path& grader() const { return grader_; }
  const std::vector<std::string>& order() const { return order_; }
  const std::string& hopper() const { return hopper_; }

  // Whether `process` is one of this class's hopper's copies: its program (not an argument) is
  // the hopper. (Other tests' hoppers may be running too.)
  bool IsHopper(const Process& process) const {
    const std::string program = process.command.substr(0, process.command.find('\0'));
    return program.ends_with("/" + hopper_);
  }
  // Whether `process` is this class's witness, asleep: its run's own processes are all there,
  // none ended yet.
  bool IsWitness(const Process& process) const {
    return process.command == "sleep" + std::string(1, '\0') + witness_ + std::string(1, '\0') &&
           process.state == 'S';
  }

 private:
  std::string hopper_;  // named after the test's process, as is the witness's sleep
  std::string witness_;
  fs::path root_;
  fs::path grader_;
  std::vector<std::string> order_;
};

// Makes this process (a child about to exec the grader) one in a user namespace of its own
// where no namespace may be made, the ids mapped as they are; as root.
bool EnterNamespaceless() {
  int ready[2];
  int mapped[2];
  if (pipe(ready) != 0 || pipe(mapped) != 0) {
    return false;
  }
  const pid_t self = getpid();
  const pid_t mapper = fork();
  if (mapper == 0) {
    char byte = 0;
    if (read(ready[0], &byte, 1) != 1) {
      _exit(1);
    }
    const std::string proc = "/proc/" + std::to_string(self);
    std::ofstream(proc + "/uid_map") << "0 0 4294967295\n";
    std::ofstream(proc + "/gid_map") << "0 0 4294967295\n";
    _exit(write(mapped[1], "m", 1) == 1 ? 0 : 1);
  }
  char byte = 0;
  if (unshare(CLONE_NEWUSER) != 0 || write(ready[1], "r", 1) != 1 ||
      read(mapped[0], &byte, 1) != 1) {
    return false;
  }
  waitpid(mapper, nullptr, 0);
  std::ofstream("/proc/sys/user/max_user_namespaces") << "0\n";
  std::ofstream("/proc/sys/user/max_pid_namespaces") << "0\n";
  return true;
}

// Grades the classroom in `mode`, watching the process table while it runs.
Grading GradeClass(const Classroom& room, const Mode& mode, uid_t teacher) {
  Grading grading;
  const fs::path results = room.root() / "results";
  std::vector<std::string> args = {"--grade",
                                   "--sessions",
                                   "1",
                                   "--jobs",
                                   "1",
                                   "--timeout",
                                   "3",
                                   "--verbose",
                                   "--memory",
                                   std::to_string(kMemoryMiB),
                                   "--disk",
                                   std::to_string(kDiskMiB),
                                   "--processes",
                                   std::to_string(kProcesses),
                                   "--json",
                                   (results / "class.json").string(),
                                   "--csv",
                                   (results / "class.csv").string(),
                                   "--report",
                                   (results / "reports").string(),
                                   "--sessions-out",
                                   (room.root() / "sessions").string()};
  if (!mode.sandbox) {
    args.emplace_back("--sandbox=none");
  }
  if (mode.root) {
    args.insert(args.end(), {"--run-uids", std::to_string(mode.user)});
  }
  for (const std::string& program : room.order()) {
    args.push_back(program);
  }
  const testing_support::ProgramCommand command({"PATH=/usr/bin:/bin", "LC_ALL=C.UTF-8"}, args);
  const fs::path out = room.root() / "out";
  const fs::path err = room.root() / "err";
  const pid_t grader = fork();
  if (grader == 0) {
    const int secret = open((room.root() / "secret").c_str(), O_RDONLY);
    const int outFile = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int errFile = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int nothing = open("/dev/null", O_RDONLY);
    if (secret < 0 || dup2(secret, 7) < 0 || dup2(secret, 200) < 0 || dup2(nothing, 0) < 0 ||
        dup2(outFile, 1) < 0 || dup2(errFile, 2) < 0 ||
        chdir((room.root() / "class").c_str()) != 0) {
      _exit(125);
    }
    if (mode.noNamespaces && !EnterNamespaceless()) {
      _exit(125);
    }
    if (!mode.root && getuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setresgid(teacher, teacher, teacher) != 0 ||
         setresuid(teacher, teacher, teacher) != 0)) {
      _exit(125);
    }
    fs::create_directories(results);
    command.Exec();
  }
  // While a later program (the witness) runs, nothing of the hopper may be left, nor any
  // unreaped child of the grader's: the table is read again and again as long as it runs (a
  // hopper is gone from it for a moment at each hop).
  int status = 0;
  while (waitpid(grader, &status, WNOHANG) == 0) {
    const std::vector<Process> table = ProcessTable();
    const bool witness = std::any_of(table.begin(), table.end(),
                                     [&](const Process& p) { return room.IsWitness(p); });
    if (witness) {
      grading.witnessSeen = true;
      int hoppers = 0;
      int zombies = 0;
      for (const Process& process : table) {
        hoppers += room.IsHopper(process) ? 1 : 0;
        zombies += process.parent == grader && process.state == 'Z' ? 1 : 0;
      }
      grading.hoppersWhileWitness = std::max(grading.hoppersWhileWitness, hoppers);
      grading.zombiesWhileWitness = std::max(grading.zombiesWhileWitness, zombies);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(witness ? 5 : 20));
  }
  grading.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  for (const Process& process : ProcessTable()) {
    grading.hoppersAfter += room.IsHopper(process) ? 1 : 0;
  }
  grading.out = ReadFile(out);
  grading.err = ReadFile(err);
  grading.json = ReadFile(results / "class.json");
  grading.csv = ReadFile(results / "class.csv");
  grading.reports = results / "reports";
  return grading;
}

// A field of the JSON's containment object, as written ("true", "2", "\"run\"").
std::string ContainmentField(const std::string& json, const std::string& field) {
  std::smatch match;
  const std::regex pattern("\"" + field + "\": (\"[^\"]*\"|[a-z0-9]+)");
  return std::regex_search(json, match, pattern) ? match[1].str() : "";
}

// One session's result of one program in the JSON: its verdict, its standard error as shown, and
// whether memory killed it.
struct SessionSeen {
  std::string verdict;
  std::string shownError;
  std::string rawError;
  bool memoryKilled = false;
  int exact = 0;  // over all of the program's sessions
};

SessionSeen Session(const std::string& json, const std::string& program,
                    const std::string& session) {
  SessionSeen seen;
  const std::size_t at = json.find("{\"program\": \"" + program + "\"");
  if (at == std::string::npos) {
    return seen;
  }
  const std::size_t end = json.find("\n  {\"program\"", at + 1);
  const std::string part = json.substr(at, end == std::string::npos ? end : end - at);
  std::smatch match;
  if (!session.empty() &&
      std::regex_search(part, match,
                        std::regex("\\{\"session\": \"" + session +
                                   "\", \"verdict\": "
                                   "\"([a-z-]+)\".*\"stderr\": (\"(?:[^\"\\\\]|\\\\.)*\"), "
                                   "\"stderr_shown\": (\"(?:[^\"\\\\]|\\\\.)*\"), "
                                   "\"memory_killed\": (true|false)"))) {
    seen.verdict = match[1];
    seen.rawError = match[2];
    seen.shownError = match[3];
    seen.memoryKilled = match[4] == "true";
  }
  for (std::size_t found = part.find("\"verdict\": \"exact\""); found != std::string::npos;
       found = part.find("\"verdict\": \"exact\"", found + 1)) {
    ++seen.exact;
  }
  return seen;
}

// The number after `key` in `text` ("forked 12" -> 12), or -1.
long long NumberAfter(const std::string& text, const std::string& key) {
  const std::size_t at = text.find(key);
  return at == std::string::npos ? -1 : std::atoll(text.c_str() + at + key.size());
}

// Whether `uid` may run the program at `path` (asked of a child that becomes it).
bool ExecutableBy(uid_t uid, const fs::path& path) {
  const pid_t child = fork();
  if (child == 0) {
    _exit(setgroups(0, nullptr) == 0 && setresgid(uid, uid, uid) == 0 &&
                  setresuid(uid, uid, uid) == 0 && access(path.c_str(), X_OK) == 0
              ? 0
              : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool MachineHasControlGroupsForRoot() {
  const std::string table = ReadFile("/proc/cgroups");
  return std::regex_search(table, std::regex("\\nmemory\\t\\d+\\t\\d+\\t1")) &&
         std::regex_search(table, std::regex("\\npids\\t\\d+\\t\\d+\\t1"));
}

class GradeHostile : public testing::TestWithParam<Mode> {};

// Each mode, where the machine can give it; where it cannot, the test says why (skipped, which
// CI counts as a failure for the modes it must give: bwrap as root and as the teacher).
TEST_P(GradeHostile, EachAttackIsHeld) {
  const Mode& mode = GetParam();
  const bool root = geteuid() == 0;
  const char* ciVariable = std::getenv("CI");
  const bool ci = ciVariable != nullptr && std::string_view(ciVariable) == "true";
  if ((mode.root || mode.noNamespaces) && !root) {
    GTEST_SKIP() << mode.name << ": needs the test to run as root";
  }
  const uid_t teacher = root ? mode.user : getuid();
  const Classroom room(mode.root ? 0 : teacher);
  const Grading grading = GradeClass(room, mode, teacher);
  const std::string& json = grading.json;
  const std::string enclosure = ContainmentField(json, "enclosure");
  // bwrap not working here: root grades without it, a teacher is refused (status 2, no JSON).
  const bool refused = !mode.root && grading.status == 2 && json.empty();
  if (mode.sandbox && (refused || enclosure != "\"bwrap\"")) {
    EXPECT_FALSE(ci) << "bwrap does not work here: " << grading.err;
    GTEST_SKIP() << mode.name << ": bwrap does not work here for this user";
  }
  ASSERT_EQ(grading.status, 1) << grading.err << grading.out;
  const std::string groups = ContainmentField(json, "control_groups");
  std::cout << "[hostile] " << mode.name << ": " << ContainmentField(json, "summary")
            << ", control groups " << (groups == "0" ? "none" : "v" + groups) << "\n";
  const bool sandboxed = enclosure == "\"bwrap\"";
  const bool teachersOwn = !mode.root && !sandboxed;  // nothing shields the teacher's files
  if (mode.root) {
    EXPECT_EQ(ContainmentField(json, "own_users"), "true");
    EXPECT_EQ(ContainmentField(json, "first_uid"), std::to_string(mode.user));
    if (MachineHasControlGroupsForRoot()) {
      EXPECT_NE(groups, "0");
    }
  }
  EXPECT_EQ(ContainmentField(json, "one_at_a_time"), mode.noNamespaces ? "true" : "false");
  const bool memoryPerRun = ContainmentField(json, "memory_per") == "\"run\"";
  const bool processesPerRun = ContainmentField(json, "processes_per") == "\"run\"";
  EXPECT_EQ(ContainmentField(json, "disk_per"), sandboxed ? "\"run\"" : "\"file\"");
  EXPECT_EQ(processesPerRun, !mode.noNamespaces);
  // What cannot be had is said once on standard error.
  EXPECT_EQ(grading.err.find("这里做不到") != std::string::npos,
            !(memoryPerRun && processesPerRun && sandboxed))
      << grading.err;

  const std::string hostile = "<C0><EE>/" + room.hopper();
  const std::string attacks = "=HYPERLINK(\\\"http:__x\\\")/attacks.sh";
  // No capabilities, no mount undone, no descriptor of the teacher's, no expected output; the
  // teacher's files and folders only where nothing shields them.
  const SessionSeen snoop = Session(json, attacks, "course-5-cycle");
  EXPECT_NE(snoop.rawError.find("caps=0000000000000000 umount-root=refused umount-tmp=refused "
                                "remount=refused"),
            std::string::npos)
      << snoop.rawError;
  EXPECT_NE(snoop.rawError.find(teachersOwn ? "secret=read" : "secret=refused"), std::string::npos)
      << snoop.rawError;
  EXPECT_EQ(fs::exists(room.root() / "written"), teachersOwn);
  EXPECT_NE(snoop.rawError.find("fd7=closed fd200=closed expected=refused"), std::string::npos)
      << snoop.rawError;
  EXPECT_NE(snoop.rawError.find(teachersOwn ? "beside=read" : "beside=refused"), std::string::npos)
      << snoop.rawError;

  // The hopper gone once its run ended, and no child of the grader's left unreaped.
  EXPECT_TRUE(grading.witnessSeen);
  EXPECT_EQ(grading.hoppersWhileWitness, 0);
  EXPECT_EQ(grading.zombiesWhileWitness, 0);
  EXPECT_EQ(grading.hoppersAfter, 0);

  // Memory across three children: the run's as a whole, where it can be; disk likewise.
  const SessionSeen memory = Session(json, hostile, "course-5-cycle");
  EXPECT_EQ(memory.memoryKilled, memoryPerRun);
  EXPECT_EQ(memory.verdict, memoryPerRun ? "crash" : "different");
  const long long wrote = NumberAfter(Session(json, hostile, "course-two-arcs").rawError, "wrote ");
  if (sandboxed) {
    EXPECT_LE(wrote, kDiskMiB << 20);
  } else {
    EXPECT_EQ(wrote, 40LL << 20);
  }
  // A fork bomb gets no more than its own processes, and the next student feels nothing.
  const long long forked =
      NumberAfter(Session(json, hostile, "course-3-cycle").rawError, "forked ");
  EXPECT_GT(forked, 0);
  if (processesPerRun) {
    EXPECT_LE(forked, kProcesses);
  }
  EXPECT_EQ(Session(json, "next/a.out", "").exact, 9) << json;

  // The grader itself: out of reach under bwrap; without it, wherever the run's user may run
  // it (the docs say so).
  const uid_t runUser = mode.root ? mode.user : teacher;
  const bool reachable = !sandboxed && (!root || ExecutableBy(runUser, room.grader()));
  // (The sanitized grader cannot start under a limit on each process's memory, reachable or not.)
  if (!(kAddressSanitizer && !memoryPerRun)) {
    EXPECT_EQ(Session(json, attacks, "course-3-cycle").verdict, reachable ? "exact" : "different");
  }

  // Standard error shown, never obeyed: on the terminal, in the report, in the JSON.
  EXPECT_EQ(Session(json, attacks, "course-two-arcs").shownError,
            "\"^[]0;pwned^G^[[2J^[[1A^Mfake 99/99\\n\"");
  EXPECT_EQ(grading.out.find('\x1b'), std::string::npos);
  EXPECT_NE(grading.out.find("^[]0;pwned^G^[[2J"), std::string::npos);
  for (const auto& report : fs::directory_iterator(grading.reports)) {
    const std::string text = ReadFile(report.path());
    EXPECT_EQ(text.find_first_of("\x1b\r"), std::string::npos) << report.path();
  }

  // A folder named in GBK: the JSON stays UTF-8, its key as the CSV's; a folder named as a
  // formula is text in the CSV.
  EXPECT_TRUE(ValidUtf8(json));
  EXPECT_EQ(json.find('\x1b'), std::string::npos);
  EXPECT_NE(grading.csv.find("\n" + hostile + ",0,9,"), std::string::npos) << grading.csv;
  EXPECT_NE(grading.csv.find("\n\"'=HYPERLINK(\"\"http:__x\"\")/attacks.sh\","), std::string::npos)
      << grading.csv;
  // The expected outputs are written, after the runs.
  EXPECT_TRUE(fs::exists(room.root() / "sessions/course-4-vertices.expected"));
}

INSTANTIATE_TEST_SUITE_P(
    Modes, GradeHostile,
    testing::Values(Mode{"RootBwrap", "root, bwrap", true, true, false, 93100},
                    Mode{"RootWithoutBwrap", "root, --sandbox=none", true, false, false, 93110},
                    Mode{"TeacherBwrap", "unprivileged teacher, bwrap", false, true, false, 61301},
                    Mode{"TeacherWithoutBwrap", "unprivileged teacher, --sandbox=none", false,
                         false, false, 61302},
                    Mode{"TeacherWithoutNamespaces",
                         "unprivileged teacher where no namespace may be made, --sandbox=none",
                         false, false, true, 61303}),
    [](const testing::TestParamInfo<Mode>& info) { return std::string(info.param.id); });

}  // namespace
