#include "kestrovale/core/testing/test_fixture.h"

#include <QApplication>
#include <QDir>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

// These tests talk to a real login keyring. So that they never touch the
// user's own, the binary runs itself again inside a session bus of its own
// (dbus-run-session) and starts a keyring daemon there, over a temporary
// home, which it ends before it exits.
namespace {

constexpr const char *sessionMarker = "KESTROVALE_KEYRING_SESSION";

bool onlyListing(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0)
            return true;
    }
    return false;
}

pid_t startKeyring()
{
    int input[2];
    if (pipe(input) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(input[0], STDIN_FILENO);
        close(input[0]);
        close(input[1]);
        execlp("gnome-keyring-daemon", "gnome-keyring-daemon", "--foreground", "--unlock",
               "--components=secrets", static_cast<char *>(nullptr));
        std::perror("gnome-keyring-daemon");
        _exit(127);
    }
    close(input[0]);
    // The password that creates the login keyring at the first start, and unlocks it.
    const char password[] = "kestrovale-tests";
    if (write(input[1], password, sizeof password - 1) < 0)
        std::perror("keyring password");
    close(input[1]);
    return pid;
}

} // namespace

int main(int argc, char **argv)
{
    if (onlyListing(argc, argv) || std::getenv(sessionMarker)) {
        pid_t keyring = -1;
        std::string home;
        if (!onlyListing(argc, argv)) {
            char folder[] = "/tmp/kestrovale-keyring-XXXXXX";
            if (!mkdtemp(folder)) {
                std::perror("mkdtemp");
                return 1;
            }
            home = folder;
            setenv("HOME", folder, 1);
            setenv("XDG_RUNTIME_DIR", folder, 1);
            setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
            setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
            keyring = startKeyring();
        }
        const int result = kestrovale::testing::TestFixture::runAllTests(
            argc, argv, [](int &count, char **arguments) -> std::unique_ptr<QCoreApplication> {
                return std::make_unique<QApplication>(count, arguments);
            });
        if (keyring > 0) {
            kill(keyring, SIGTERM);
            waitpid(keyring, nullptr, 0);
        }
        if (!home.empty())
            QDir(QString::fromLocal8Bit(home.c_str())).removeRecursively();
        return result;
    }

    setenv(sessionMarker, "1", 1);
    std::vector<char *> arguments{const_cast<char *>("dbus-run-session"), const_cast<char *>("--")};
    for (int i = 0; i < argc; ++i)
        arguments.push_back(argv[i]);
    arguments.push_back(nullptr);
    execvp("dbus-run-session", arguments.data());
    std::perror("dbus-run-session");
    return 1;
}
