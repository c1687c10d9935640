// Test helper: runs a program in a network of its own that has nothing but
// a loopback interface, so nothing it sends can leave the machine, and with
// its own /etc/resolv.conf.
//
//   netns_jail [--resolv-conf FILE] [--resolver-sink] -- PROGRAM [ARGS...]
//
// --resolv-conf FILE  FILE is seen as /etc/resolv.conf by the program.
// --resolver-sink     a UDP socket on 127.0.0.1:53 takes every query and
//                     never answers (a resolver that hangs); without it a
//                     query to 127.0.0.1 is refused at once.
//
// Uses an unprivileged user namespace with its own mount and network
// namespaces. Ends with the program's exit status, or 77 when the
// namespaces cannot be had here (the caller skips its test).
#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int kUnavailable = 77;

bool writeFile(const char* path, const std::string& text) {
  const int fd = open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  return ok;
}

int unavailable(const char* what) {
  std::fprintf(stderr, "netns_jail: %s: %s\n", what, std::strerror(errno));
  return kUnavailable;
}

}  // namespace

int main(int argc, char** argv) {
  const char* resolvConf = nullptr;
  bool sink = false;
  int i = 1;
  for (; i < argc; ++i) {
    if (std::strcmp(argv[i], "--resolv-conf") == 0 && i + 1 < argc) {
      resolvConf = argv[++i];
    } else if (std::strcmp(argv[i], "--resolver-sink") == 0) {
      sink = true;
    } else if (std::strcmp(argv[i], "--") == 0) {
      ++i;
      break;
    } else {
      return 2;
    }
  }
  if (i >= argc) return 2;

  const uid_t uid = getuid();
  const gid_t gid = getgid();
  if (unshare(CLONE_NEWUSER | CLONE_NEWNS | CLONE_NEWNET) != 0) return unavailable("unshare");
  // Keep our own ids inside, so files the program writes belong to us.
  if (!writeFile("/proc/self/setgroups", "deny") ||
      !writeFile("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1\n") ||
      !writeFile("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1\n"))
    return unavailable("id maps");
  // Mounts made here stay here.
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return unavailable("private mounts");
  if (resolvConf != nullptr &&
      mount(resolvConf, "/etc/resolv.conf", nullptr, MS_BIND, nullptr) != 0)
    return unavailable("bind resolv.conf");

  // The new network starts with its loopback interface down.
  const int ctl = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  ifreq ifr{};
  std::strncpy(ifr.ifr_name, "lo", IFNAMSIZ - 1);
  if (ctl < 0 || ioctl(ctl, SIOCGIFFLAGS, &ifr) != 0) return unavailable("loopback flags");
  ifr.ifr_flags = static_cast<short>(ifr.ifr_flags | IFF_UP);
  if (ioctl(ctl, SIOCSIFFLAGS, &ifr) != 0) return unavailable("loopback up");
  close(ctl);

  int sinkFd = -1;
  if (sink) {
    sinkFd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(53);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (sinkFd < 0 || bind(sinkFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
      return unavailable("resolver sink");
  }

  const pid_t child = fork();
  if (child < 0) return unavailable("fork");
  if (child == 0) {
    execv(argv[i], argv + i);
    std::fprintf(stderr, "netns_jail: exec %s: %s\n", argv[i], std::strerror(errno));
    _exit(127);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (sinkFd >= 0) close(sinkFd);
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}
