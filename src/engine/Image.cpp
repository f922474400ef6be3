// Image files through the host's image backend: read and decode, and PNG writing checked by
// reading the file back. Used for every texture, for screenshots and by tests to make images.
#include "engine/Image.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/Log.h"

namespace engine {

namespace {
// Regular files only, opened without blocking: a pipe or a device under an image's name would
// otherwise stall the game at its first read.
bool readFile(const std::string& path, std::vector<uint8_t>* bytes, std::string* error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    if (error) *error = std::string("cannot read the file: ") + std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    if (error) *error = "it is not a regular file";
    return false;
  }
  bytes->clear();
  bytes->reserve(static_cast<size_t>(st.st_size));  // grown by doubling, a copy would be live
  uint8_t buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      if (error) *error = std::string("cannot read the file: ") + std::strerror(errno);
      return false;
    }
    if (n == 0) break;
    bytes->insert(bytes->end(), buf, buf + n);
  }
  ::close(fd);
  return true;
}
}  // namespace

DecodedImage decodeImageFile(const std::string& path, std::string* error) {
  std::vector<uint8_t> bytes;
  if (path.empty()) {
    if (error) *error = "cannot read the file";
    return {};
  }
  if (!readFile(path, &bytes, error)) return {};
  if (!backends().decodeImage) {
    if (error) *error = "this machine has no image decoder";
    return {};
  }
  return backends().decodeImage(bytes.data(), bytes.size(), error);
}

bool savePng(const std::string& path, const std::vector<uint8_t>& rgba, int w, int h) {
  if (w <= 0 || h <= 0 || rgba.size() < static_cast<size_t>(w) * static_cast<size_t>(h) * 4) {
    log("savePng: %s: %dx%d does not match %zu bytes", path.c_str(), w, h, rgba.size());
    return false;
  }
  if (!backends().writePng) {
    log("savePng: cannot write %s: this machine has no PNG writer", path.c_str());
    return false;
  }
  // Written beside the target and read back before it takes the name: a full disk can make the
  // writer report success over a truncated file, which must not end up under `path`.
  const std::string part = path + ".part";
  std::string error;
  if (!backends().writePng(part, rgba.data(), w, h, &error)) {
    log("savePng: cannot write %s: %s", path.c_str(), error.c_str());
    std::remove(part.c_str());
    return false;
  }
  const DecodedImage back = decodeImageFile(part);
  const bool whole = back.width == w && back.height == h;
  if (!whole || std::rename(part.c_str(), path.c_str()) != 0) {
    log("savePng: cannot write %s: the image did not reach the disk whole (is it full?)",
        path.c_str());
    std::remove(part.c_str());
    return false;
  }
  return true;
}

}  // namespace engine
