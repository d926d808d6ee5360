#pragma once

#include <filesystem>
#include <optional>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

// A small tmpfs of our own, so that a read-only or full file system can be
// had even as root, whom permissions do not stop. Needs the right to mount.
class TScratchMount {
public:
    TScratchMount(const std::filesystem::path& where, const char* options)
        : FWhere(where)
    {
        std::filesystem::create_directory(where);
        FMounted = ::mount("korimbo-test", where.c_str(), "tmpfs", 0, options) == 0;
    }
    ~TScratchMount()
    {
        if (FMounted)
            ::umount2(FWhere.c_str(), MNT_DETACH);
    }
    bool Mounted() const { return FMounted; }
    bool Remount(unsigned long flags, const char* options)
    {
        return ::mount("korimbo-test", FWhere.c_str(), "tmpfs", MS_REMOUNT | flags, options) == 0;
    }

private:
    std::filesystem::path FWhere;
    bool FMounted = false;
};

// A directory that can be made to refuse every change, also to root: for
// anyone else by its permissions, for root by a tmpfs of its own remounted
// read-only.
class TReadOnlyDirectory {
public:
    explicit TReadOnlyDirectory(const std::filesystem::path& where)
        : FWhere(where)
    {
        if (::geteuid() == 0) {
            FMount.emplace(where, "size=64k,mode=0755");
            FReady = FMount->Mounted();
        } else {
            FReady = std::filesystem::create_directory(where);
        }
    }
    ~TReadOnlyDirectory()
    {
        if (!FMount)
            ::chmod(FWhere.c_str(), 0755);
    }
    /// False where root may not mount: then there is no such directory.
    bool Ready() const { return FReady; }
    bool MakeReadOnly()
    {
        if (FMount)
            return FMount->Remount(MS_RDONLY, "size=64k,mode=0755");
        return ::chmod(FWhere.c_str(), 0555) == 0;
    }

private:
    std::filesystem::path FWhere;
    std::optional<TScratchMount> FMount;
    bool FReady = false;
};
