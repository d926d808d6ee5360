/* A stand-in for a library planted in the directory a program is started
 * from: if the loader takes it, its constructor leaves a marker file there. */
#include <fcntl.h>
#include <unistd.h>

__attribute__((constructor)) static void LeaveMarker(void)
{
    int marker = open("planted-library-loaded", O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (marker >= 0)
        close(marker);
}
