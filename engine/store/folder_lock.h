#pragma once
// One process per data folder: an exclusive flock on a lock file inside the folder, held
// as long as this object lives. The kernel drops the lock when the process dies, however
// it dies, so a killed game never leaves a stale lock behind. The file holds the owner's
// pid so a refused second process can say who holds the folder.

#include <filesystem>
#include <string>

namespace bv {

class FolderLock {
 public:
  enum class Status { Acquired, HeldElsewhere, Unwritable };
  struct Result;

  FolderLock() = default;
  ~FolderLock();
  FolderLock(FolderLock&& other) noexcept;
  FolderLock& operator=(FolderLock&& other) noexcept;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Never blocks: a folder held by someone else is refused at once.
  static Result acquire(const std::filesystem::path& lockFile);

  bool held() const { return fd_ >= 0; }

 private:
  explicit FolderLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

struct FolderLock::Result {
  Status status = Status::Unwritable;
  FolderLock lock;
  std::string detail;  // the errno text, or the holder's pid when HeldElsewhere
};

}  // namespace bv
