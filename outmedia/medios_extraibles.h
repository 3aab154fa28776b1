// The removable media that the destination dialog offers: the mount points of the mounted block
// devices that the kernel marks removable, and whatever is mounted under /media or /run/media.
#pragma once

#include <string>
#include <vector>

namespace delvasto {

// Mount points in the order of the mount table, each once. `tabla_montajes` is the text of a
// mount table in the form of /proc/self/mounts; `raiz_sys` the folder that stands for /sys.
std::vector<std::string> MediosExtraibles(const std::string& tabla_montajes, const std::string& raiz_sys);
// The same for the running machine (/proc/self/mounts and /sys); nothing when they cannot be read.
std::vector<std::string> MediosExtraiblesDelSistema();

}  // namespace delvasto
