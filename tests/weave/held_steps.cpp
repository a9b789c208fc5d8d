#include "held_steps.h"

#include <sys/types.h>

namespace held_steps {
namespace {

Hook beforeCut = nullptr;
Hook beforeSync = nullptr;

} // namespace

void BeforeCut(Hook hook) { beforeCut = hook; }
void BeforeSync(Hook hook) { beforeSync = hook; }

} // namespace held_steps

// The linker's --wrap names: calls of ftruncate and fsync come here, the
// C library's functions are the __real_ ones.
extern "C" {
int __real_ftruncate(int fd, off_t length);
int __real_fsync(int fd);

int __wrap_ftruncate(int fd, off_t length)
{
    if (held_steps::beforeCut) held_steps::beforeCut();
    return __real_ftruncate(fd, length);
}

int __wrap_fsync(int fd)
{
    if (held_steps::beforeSync) held_steps::beforeSync();
    return __real_fsync(fd);
}
}
