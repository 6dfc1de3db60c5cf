/*
 * Deletes the contents of a folder tree through open descriptors with statx and the *at calls. It
 * never follows symbolic links and refuses to enter another mount. RemoveTree opens the root, and
 * EmptyOpenFolder recurses: it unlinks everything that is not a folder, empties subfolders, and
 * also removes them when WithSubfolders is asked for. The stat step can be replaced through
 * SetTreeStatStep. Failures are noted and the walk carries on, with the first errno returned at
 * the end.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

#include "win/shell.h"

namespace win {

namespace {

int RealStat(int folder, const char* name, struct statx* out)
{
    // AT_SYMLINK_NOFOLLOW makes a link report itself, so it is unlinked rather than followed.
    return ::statx(folder, name, AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_INO | STATX_MNT_ID, out);
}

// Atomic so a test can swap the step while another thread is removing a tree.
std::atomic<TreeStatStep> g_stat{&RealStat};

bool SameDevice(const struct statx& a, const struct statx& b)
{
    return a.stx_dev_major == b.stx_dev_major && a.stx_dev_minor == b.stx_dev_minor;
}

// Another file system, or the same one mounted here a second time: not ours to empty.
bool IsMountedHere(const struct statx& entry, const struct statx& parent)
{
    if (!SameDevice(entry, parent))
        return true;
    // The mount-root flag counts only when statx reports that the attribute is supported.
    if ((entry.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0 && (entry.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0)
        return true;
    // Mount ids are compared only when both stats report them.
    return (entry.stx_mask & STATX_MNT_ID) != 0 && (parent.stx_mask & STATX_MNT_ID) != 0 &&
           entry.stx_mnt_id != parent.stx_mnt_id;
}

// Removes what is inside the open folder `folder` (described by `self`); errno of the first failure, 0 when all went.
int EmptyOpenFolder(int folder, const struct statx& self, TreeRemoval what)
{
    // The stream works on a duplicate, so closedir does not close the caller's descriptor, which
    // the *at calls keep using.
    const int listing = ::dup(folder);
    DIR* dir = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (dir == nullptr) {
        const int error = errno;
        if (listing >= 0)
            ::close(listing);
        return error;
    }
    int first = 0;
    // Keeps only the first errno; later failures are not reported.
    const auto note = [&first](int error) {
        if (first == 0)
            first = error;
    };
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        struct statx st {};
        // Entries are typed through the replaceable stat step, not by readdir's d_type.
        if (g_stat.load()(folder, name.c_str(), &st) != 0) {
            note(errno);
            continue;
        }
        if (!S_ISDIR(st.stx_mode)) {
            if (::unlinkat(folder, name.c_str(), 0) != 0)
                note(errno);
            continue;
        }
        if (IsMountedHere(st, self)) {
            // A mount point is reported as EBUSY and left untouched.
            note(EBUSY);
            continue;
        }
        // O_NOFOLLOW makes the open fail if a link has taken the folder's place.
        const int sub = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (sub < 0) {
            note(errno);
            continue;
        }
        // The name may have been swapped since it was looked at: only the folder we saw is entered.
        struct statx opened {};
        // The opened folder must have the same device and inode as the entry stat'ed above, or it
        // is left alone with EBUSY.
        if (::statx(sub, "", AT_EMPTY_PATH, STATX_INO, &opened) != 0) {
            note(errno);
        } else if (!SameDevice(opened, st) || opened.stx_ino != st.stx_ino) {
            note(EBUSY);
        } else {
            // A subfolder is removed only when it was emptied completely and WithSubfolders was
            // asked; otherwise emptied subfolders stay.
            if (int error = EmptyOpenFolder(sub, st, what))
                note(error);
            else if (what == TreeRemoval::WithSubfolders && ::unlinkat(folder, name.c_str(), AT_REMOVEDIR) != 0)
                note(errno);
        }
        ::close(sub);
    }
    ::closedir(dir);
    // The root folder itself is never removed, only what it contains.
    return first;
}

} // namespace

int RemoveTree(const std::string& path, TreeRemoval what)
{
    // The root must be a folder and must not be a link.
    const int folder = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return errno;
    struct statx self {};
    int error = ::statx(folder, "", AT_EMPTY_PATH, STATX_TYPE | STATX_INO | STATX_MNT_ID, &self) != 0
                    ? errno
                    : EmptyOpenFolder(folder, self, what);
    ::close(folder);
    return error;
}

// Null restores the real statx step; the previous step is returned so a test can put it back.
TreeStatStep SetTreeStatStep(TreeStatStep step) { return g_stat.exchange(step != nullptr ? step : &RealStat); }

} // namespace win
