/*
 * Starts a child process with posix_spawn, waits for it to end, and returns its exit code with
 * everything it wrote. Arguments and environment are built first as vectors of strings, then as
 * null-terminated arrays of pointers into those strings. The output travels through a file in the
 * child's working folder that is read only after the child has ended, so no pipe has to be drained
 * while it runs.
 */
#include "HostProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

extern char** environ;

namespace testhost {

HostRun RunHostProcess(const std::string& folder, const std::vector<std::string>& environment,
                       const std::string& mainClass, const std::vector<std::string>& arguments) {
    HostRun run;
    std::vector<std::string> args{UX7_JAVA_LAUNCHER, "-cp", UX7_HOST_CLASSES, mainClass};
    args.insert(args.end(), arguments.begin(), arguments.end());
    // The test's environment, with the given settings in place of its own.
    const auto overridden = [&environment](const std::string& setting) {
        // Counts the '=' too, so that only whole names match: for "A=1" this is 2, and "A=9" in
        // 'environment' replaces it while "AB=9" does not.
        const size_t name = setting.find('=') + 1;
        for (const std::string& own : environment) {
            if (own.compare(0, name, setting, 0, name) == 0) return true;
        }
        return false;
    };
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        if (!overridden(*e)) env.push_back(*e);
    }
    env.insert(env.end(), environment.begin(), environment.end());
    std::vector<char*> argv, envp;
    // The pointers lead into the strings of args and env, so neither vector may change before the
    // spawn.
    for (std::string& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(&e[0]);
    envp.push_back(nullptr);

    // The child starts with no signal blocked and every handler at its
    // default, whatever the test's own JVM set up in this process.
    const std::string outputFile = folder + "/host-output.txt";
    posix_spawn_file_actions_t files;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addchdir_np(&files, folder.c_str());
    posix_spawn_file_actions_addopen(&files, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Descriptor 2 shares the open file and its write position with 1, so the two streams follow
    // each other instead of overwriting. The actions run in the order added, so 1 must be open by
    // now.
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t child = 0;
    const int failed = posix_spawn(&child, argv[0], &files, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    // posix_spawn returns the error number itself; exitCode keeps its -1.
    if (failed != 0) {
        run.output = std::string("cannot start ") + argv[0] + ": " + std::strerror(failed);
        return run;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            run.output = std::string("cannot wait for the host: ") + std::strerror(errno);
            return run;
        }
    }
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status)) run.exitCode = 128 + WTERMSIG(status);
    std::ifstream in(outputFile, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    run.output = text.str();
    return run;
}

}  // namespace testhost
