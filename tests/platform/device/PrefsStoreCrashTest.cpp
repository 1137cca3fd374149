// A write that has returned survives the process being killed at any moment.
//
// A child process opens the store and writes a long run of values, reporting
// each write that returned over a pipe; the parent kills it with SIGKILL at a
// random moment (seeded), reopens the file and checks that every reported
// write is there and that the file passes the integrity check. The rounds
// share one file, so each round also reopens a file left by the crashes before.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <string>

#include "DeviceTestSupport.h"
#include "platform/device/PrefsStore.h"

namespace fps {
namespace {

using test::Cat;
using test::QuerySql;
using test::TempFolder;

constexpr int kRounds = 60;
constexpr int kMaxWritesPerRound = 20000;

std::string KeyOf(int round, int i) { return Cat("r", std::to_string(round), ".", std::to_string(i)); }

// Write i of a round: three kinds in turn, and every seventh write deletes
// the key written three steps before, so deletions must survive too.
enum class Op { Int, Float, String, Delete };
Op OpOf(int i) { return i % 7 == 6 ? Op::Delete : static_cast<Op>(i % 3); }

[[noreturn]] void RunWriter(const std::filesystem::path& file, int round, int reportFd) {
    auto r = PrefsStore::Open(file);
    if (r.status != PrefsOpenStatus::Opened) _exit(3);
    PrefsStore& store = *r.store;
    for (int i = 0; i < kMaxWritesPerRound; ++i) {
        const std::string key = KeyOf(round, i);
        switch (OpOf(i)) {
            case Op::Int: store.SetInt(key, i); break;
            case Op::Float: store.SetFloat(key, static_cast<float>(i) * 0.5f); break;
            case Op::String: store.SetString(key, Cat("value ", std::to_string(i))); break;
            case Op::Delete: store.DeleteKey(KeyOf(round, i - 3)); break;
        }
        store.SetInt("last", round * kMaxWritesPerRound + i);
        const std::int32_t done = i;
        if (write(reportFd, &done, sizeof done) != sizeof done) _exit(4);
    }
    _exit(0);
}

void SleepMicroseconds(long us) {
    timespec t{us / 1000000, (us % 1000000) * 1000};
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

// What one round promised: index of the last write reported, -1 for none.
struct Round {
    int lastReported = -1;
};

void ExpectRoundPresent(const PrefsStore& store, int round, int lastReported) {
    for (int i = 0; i <= lastReported; ++i) {
        const std::string key = KeyOf(round, i);
        if (OpOf(i) == Op::Delete) continue;
        const bool deletedLater = OpOf(i + 3) == Op::Delete;
        // The write after the last report may or may not have happened.
        if (deletedLater && i + 3 == lastReported + 1) continue;
        if (deletedLater && i + 3 <= lastReported) {
            ASSERT_FALSE(store.HasKey(key)) << key << " was deleted before the crash";
            continue;
        }
        switch (OpOf(i)) {
            case Op::Int: ASSERT_EQ(store.GetInt(key, -1), i) << key; break;
            case Op::Float: ASSERT_EQ(store.GetFloat(key, -1.0f), static_cast<float>(i) * 0.5f) << key; break;
            default: ASSERT_EQ(store.GetString(key), Cat("value ", std::to_string(i))) << key; break;
        }
    }
}

TEST(PrefsStoreCrashTest, EveryReportedWriteSurvivesSigkill) {
    TempFolder dir;
    const std::filesystem::path file = dir.File("prefs.sqlite");
    std::mt19937 rng(20240611);
    std::map<int, Round> rounds;
    int killedMidRun = 0;

    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(Cat("round ", std::to_string(round)));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            RunWriter(file, round, fds[1]);
        }
        close(fds[1]);

        // One round in five dies early, often while opening (creating or
        // upgrading the file on the first round); the rest mid-run.
        const bool early = rng() % 5 == 0;
        if (early) {
            SleepMicroseconds(static_cast<long>(rng() % 3000));
        } else {
            std::int32_t first;
            ASSERT_EQ(read(fds[0], &first, sizeof first), static_cast<ssize_t>(sizeof first));
            rounds[round].lastReported = first;
            SleepMicroseconds(static_cast<long>(rng() % 12000));
        }
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (WIFSIGNALED(status)) ++killedMidRun;
        else ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "writer failed: " << WEXITSTATUS(status);

        std::int32_t done;
        ssize_t n;
        while ((n = read(fds[0], &done, sizeof done)) == static_cast<ssize_t>(sizeof done)) rounds[round].lastReported = done;
        ASSERT_LE(n, 0) << "reports are whole";
        close(fds[0]);

        PrefsStore::OpenResult r = PrefsStore::Open(file);
        ASSERT_EQ(r.status, PrefsOpenStatus::Opened) << "the file must never look damaged";
        for (const auto& [past, promised] : rounds) {
            ExpectRoundPresent(*r.store, past, promised.lastReported);
            if (HasFatalFailure()) return;
        }
        if (rounds[round].lastReported >= 0) {
            EXPECT_GE(r.store->GetInt("last"), round * kMaxWritesPerRound + rounds[round].lastReported);
        }
    }
    EXPECT_EQ(QuerySql(file, "PRAGMA integrity_check"), "ok");
    EXPECT_GE(killedMidRun, kRounds * 3 / 4) << "most rounds must end by the kill, not by running out of writes";
}

}  // namespace
}  // namespace fps
