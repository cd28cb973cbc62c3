/*
 * Runs the account code against real files in a temporary directory: creating an account, reading
 * it back, refusing damaged files and judging names. The fixture gives a test its own directory
 * and reaches the files through the same name mapping that the account code offers. The last test
 * goes one level up and lets the SDK create the account on its own thread, reading the listener's
 * results once the SDK object has been destroyed.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/core/Engine.h"
#include "net/support/NetHarness.h"
#include "session/LocalAccount.h"
#include "session/PavendriSDK.h"

using namespace zob;
namespace fs = std::filesystem;

namespace {

struct Accounts : ::testing::Test {
    // The process id keeps parallel runs apart and the test name keeps the tests of one run apart,
    // so remove_all never deletes files another test is using.
    fs::path dir = fs::temp_directory_path() / ("zob-accounts-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override { fs::remove_all(dir); }
    void TearDown() override { fs::remove_all(dir); }
    fs::path File(const std::string& name) { return dir / (LocalAccount::FileNameFor(name) + ".json"); }
    // The first call for a name creates the file and later calls read it back. A failure is
    // recorded but does not stop the test, and the account is returned as it stands.
    LocalAccount Load(const std::string& name) {
        LocalAccount a;
        std::string error;
        EXPECT_TRUE(LocalAccount::LoadOrCreate(File(name), name, a, error)) << error;
        return a;
    }
};

TEST_F(Accounts, TheSameNameKeepsItsIdAndAnotherNameGetsAnother) {
    const LocalAccount first = Load("ann");
    EXPECT_EQ(first.userId.size(), 32u);
    EXPECT_EQ(first.userName, "ann");
    EXPECT_FALSE(first.userToken.empty());
    // SetUp removed the directory, so the first Load had to create the account; equal values here
    // can only have come back from disk.
    EXPECT_EQ(Load("ann").userId, first.userId);
    EXPECT_EQ(Load("ann").userToken, first.userToken);
    EXPECT_NE(Load("bob").userId, first.userId);
}

TEST_F(Accounts, FilesAreOwnerOnlyAndNamesAreKeptAsTyped) {
    const LocalAccount zoe = Load("Zoë 张");
    EXPECT_EQ(zoe.userName, "Zoë 张");
    struct stat st {};
    ASSERT_EQ(::stat(File("Zoë 张").c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions, which must be read and write
    // for the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Names that differ only in what a file name cannot hold still get files of their own.
    EXPECT_NE(LocalAccount::FileNameFor("a/b"), LocalAccount::FileNameFor("a_b"));
    EXPECT_NE(LocalAccount::FileNameFor(".x"), ".x");
}

TEST_F(Accounts, ADamagedFileStopsWithItsNameAndIsLeftAlone) {
    // In turn: no JSON at all, an object without the fields, an empty userId, and JSON that is not
    // an object.
    const char* bodies[] = {"not json", "{}", R"({"userId":"","userName":"a","userToken":"t"})", "[1,2]"};
    for (const char* body : bodies) {
        // An ofstream creates no directories, and no account has been made yet to do so. The
        // braces below close the stream, so the text is on disk before it is loaded.
        fs::create_directories(dir);
        { std::ofstream(File("ann")) << body; }
        LocalAccount a;
        std::string error;
        LocalAccount::Problem problem = LocalAccount::Problem::None;
        EXPECT_FALSE(LocalAccount::LoadOrCreate(File("ann"), "ann", a, error, &problem)) << body;
        EXPECT_EQ(problem, LocalAccount::Problem::Damaged) << "a fresh account would mend it";
        EXPECT_NE(error.find(File("ann").string()), std::string::npos) << error;
        std::ifstream in(File("ann"));
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), body) << "never replaced";
    }
}

TEST_F(Accounts, UsableNames) {
    std::string why;
    for (const char* good : {"ann", "Zoë", "张伟", "a b", "x.y-z_1"})
        EXPECT_TRUE(LocalAccount::IsUsableName(good, why)) << good;
    // The refused names are empty, too long, hold a slash or a line break, or are not valid UTF-8:
    // C3 announces a second byte that never comes, and FF and FE never occur in UTF-8.
    for (std::string bad : {std::string(), std::string(65, 'a'), std::string("a/b"), std::string("a\nb"),
                            std::string("\xC3"), std::string("\xFF\xFE")})
        EXPECT_FALSE(LocalAccount::IsUsableName(bad, why)) << bad;
}

// The SDK reports on its own thread; the listener sees the account and the token stays out of the log.
TEST_F(Accounts, TheSdkReportsOnItsOwnThreadAndNeverLogsTheToken) {
    struct Listener : PavendriSDK::IInitListener {
        // Guards the fields below, which the SDK's thread writes and the test's thread reads.
        std::mutex m;
        std::optional<PavendriSDK::UserInfo> user;
        std::string failure;
        std::thread::id thread;
        void onInitialized(const PavendriSDK::UserInfo& u) override {
            std::lock_guard l(m);
            user = u;
            thread = std::this_thread::get_id();
        }
        void onInitializeFailed(const std::string& message) override {
            std::lock_guard l(m);
            failure = message;
        }
    };
    zob::testing::LogCapture log;
    engine::Engine e;
    auto listener = std::make_shared<Listener>();
    {
        PavendriSDK sdk(e, {File("ann"), "ann", 1});
        sdk.Init(listener);
    }  // waits for the thread
    std::lock_guard l(listener->m);
    // Must stop the test on failure, because the lines below dereference the user.
    ASSERT_TRUE(listener->user);
    EXPECT_NE(listener->thread, std::this_thread::get_id());
    for (auto& [level, line] : log.Lines()) EXPECT_EQ(line.find(listener->user->userToken), std::string::npos) << line;
}

}  // namespace
