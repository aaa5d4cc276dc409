// The main of every test program. Each test case runs in a process of its own, since the kernel
// boots only once per process: ctest starts one process a case, naming it in the filter, and a
// program started by hand with more than one case selected starts itself again for each case and
// sums up. It ends with _exit: task threads may still be parked when the tests are done, and
// static destructors must not run under them. A death test's child writes its failures to
// standard error, the only output of it the death test shows.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Set in the environment of a case's own process, so that it runs its case itself.
constexpr const char* OneCaseVariable = "T7_TEST_ONE_CASE";

// A child of a "threadsafe" death test runs its case again from the start with GoogleTest's
// output switched off; a failure on the way to the statement (a kernel that did not boot) would
// end it without a word, and the death test would say only that it died without the expected
// message. Written to standard error, the failures show in that message.
void WriteFailuresToStandardError()
{
    const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
    for (int s = 0; s < unit.total_test_suite_count(); ++s) {
        const testing::TestSuite& suite = *unit.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const testing::TestResult& result = *suite.GetTestInfo(t)->result();
            for (int p = 0; p < result.total_part_count(); ++p) {
                const testing::TestPartResult& part = result.GetTestPartResult(p);
                if (!part.failed()) continue;
                std::fprintf(stderr, "%s:%d: Failure in the death test's child\n%s\n",
                             part.file_name() != nullptr ? part.file_name() : "unknown file", part.line_number(),
                             part.message());
            }
        }
    }
}

// Runs this program again with args and waits for it; its standard output goes to output when
// given. The wait status, or -1 when the process could not be run.
int RunAgain(const std::vector<std::string>& args, std::string* output)
{
    int pipeEnds[2];
    if (output != nullptr && pipe(pipeEnds) != 0) return -1;
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        if (output != nullptr) {
            dup2(pipeEnds[1], STDOUT_FILENO);
            close(pipeEnds[0]);
            close(pipeEnds[1]);
        }
        std::vector<char*> argv;
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        setenv(OneCaseVariable, "1", 1);
        execv("/proc/self/exe", argv.data());
        _exit(127);
    }
    if (output != nullptr) {
        close(pipeEnds[1]);
        char buffer[4096];
        ssize_t got = 0;
        while (pid > 0 && (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0) output->append(buffer, got);
        close(pipeEnds[0]);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    return status;
}

// The full names of the cases the arguments select, from the program's own listing.
std::vector<std::string> SelectedCases(std::vector<std::string> args)
{
    args.push_back("--gtest_list_tests");
    std::string listing;
    std::vector<std::string> cases;
    if (RunAgain(args, &listing) != 0) return cases;
    std::string suite;
    std::size_t start = 0;
    while (start < listing.size()) {
        std::size_t end = listing.find('\n', start);
        if (end == std::string::npos) end = listing.size();
        std::string line = listing.substr(start, end - start);
        start = end + 1;
        const std::size_t comment = line.find("  #");
        if (comment != std::string::npos) line.resize(comment);
        if (line.empty()) continue;
        if (line[0] != ' ') {
            suite = line;
        } else {
            cases.push_back(suite + line.substr(line.find_first_not_of(' ')));
        }
    }
    return cases;
}

// A filter that names one case exactly, as ctest gives it.
bool NamesOneCase(const std::string& filter)
{
    return !filter.empty() && filter.find_first_of("*?:-") == std::string::npos;
}

// Runs each selected case in a process of its own; 0 when every one passed.
int RunEachCaseAlone(const std::vector<std::string>& args, const std::vector<std::string>& cases)
{
    std::vector<std::string> failed;
    for (const std::string& name : cases) {
        std::vector<std::string> caseArgs = args;
        caseArgs.push_back("--gtest_filter=" + name);
        const int status = RunAgain(caseArgs, nullptr);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) failed.push_back(name);
    }
    std::printf("[==========] %zu test cases, each in a process of its own: %zu passed, %zu failed\n",
                cases.size(), cases.size() - failed.size(), failed.size());
    for (const std::string& name : failed) std::printf("[  FAILED  ] %s\n", name.c_str());
    return failed.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv, argv + argc);
    testing::InitGoogleTest(&argc, argv);
    int result = 0;
    if (std::getenv(OneCaseVariable) == nullptr && !GTEST_FLAG_GET(list_tests) &&
        !NamesOneCase(GTEST_FLAG_GET(filter))) {
        const std::vector<std::string> cases = SelectedCases(args);
        result = cases.size() > 1 ? RunEachCaseAlone(args, cases) : RUN_ALL_TESTS();
    } else {
        result = RUN_ALL_TESTS();
        if (result != 0 && !GTEST_FLAG_GET(internal_run_death_test).empty()) WriteFailuresToStandardError();
    }
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(result);
}
