// The simplest program that does the copy's crash-safe work, for the benchmarks to measure
// the program against: every file of SRC copied into DST on THREADS threads in any order,
// no log. A new file is an unnamed file linked in; one over an older copy is written under
// a hidden name and renamed over it. SYNC says how its data is on the disk before it has its
// name: none; fdatasync (each file flushed); syncfs (each thread syncs the file system once
// for every BATCH copies it made, then names them). With a sync, one more sync of DST at the
// end makes the names last too.
//
// Usage: durable-copy SRC DST THREADS none|fdatasync|syncfs [BATCH]
#define _GNU_SOURCE
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

enum sync_way { SYNC_NONE, SYNC_EACH, SYNC_BATCH };

static const char* g_src;
static const char* g_dst;
static char** g_names;
static size_t g_count;
static unsigned g_threads;
static enum sync_way g_sync;
static size_t g_batch = 64;
static int g_failed;

struct made {
    int fd;
    size_t index;
    char hidden[4096]; // empty: unnamed
};

static void fail(const char* what, const char* path) {
    fprintf(stderr, "durable-copy: %s %s: %s\n", what, path, strerror(errno));
    __atomic_store_n(&g_failed, 1, __ATOMIC_RELAXED);
}

static int make(size_t i, struct made* m) {
    char src[4096], dst[4096];
    snprintf(src, sizeof src, "%s/%s", g_src, g_names[i]);
    snprintf(dst, sizeof dst, "%s/%s", g_dst, g_names[i]);
    int in = open(src, O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (in < 0 || fstat(in, &st) != 0)
        return fail("open", src), -1;
    m->index = i;
    m->hidden[0] = '\0';
    if (access(dst, F_OK) == 0) {
        snprintf(m->hidden, sizeof m->hidden, "%s/.peer-%zu.tmp", g_dst, i);
        m->fd = open(m->hidden, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 0777);
    } else {
        m->fd = open(g_dst, O_TMPFILE | O_WRONLY | O_CLOEXEC, st.st_mode & 0777);
    }
    if (m->fd < 0)
        return close(in), fail("create for", dst), -1;
    for (off_t left = st.st_size; left > 0;) {
        ssize_t n = copy_file_range(in, NULL, m->fd, NULL, (size_t)left, 0);
        if (n <= 0)
            return close(in), fail("copy", src), -1;
        left -= n;
    }
    close(in);
    if (g_sync == SYNC_EACH && fdatasync(m->fd) != 0)
        return fail("fdatasync", dst), -1;
    return 0;
}

static void name(struct made* m) {
    char dst[4096], proc[64];
    snprintf(dst, sizeof dst, "%s/%s", g_dst, g_names[m->index]);
    if (m->hidden[0] != '\0') {
        if (rename(m->hidden, dst) != 0)
            fail("rename", dst);
    } else {
        snprintf(proc, sizeof proc, "/proc/self/fd/%d", m->fd);
        if (linkat(AT_FDCWD, proc, AT_FDCWD, dst, AT_SYMLINK_FOLLOW) != 0)
            fail("link", dst);
    }
    close(m->fd);
}

static void* work(void* arg) {
    const size_t t = (size_t)arg;
    const size_t batch = g_sync == SYNC_BATCH ? g_batch : 1;
    struct made* made = calloc(batch, sizeof *made);
    size_t n = 0;
    for (size_t i = t; i < g_count; i += g_threads) {
        if (make(i, &made[n]) == 0)
            ++n;
        if (n == batch || (i + g_threads >= g_count && n > 0)) {
            if (g_sync == SYNC_BATCH && syncfs(made[0].fd) != 0)
                fail("syncfs", g_dst);
            for (size_t k = 0; k < n; ++k)
                name(&made[k]);
            n = 0;
        }
    }
    free(made);
    return NULL;
}

static int by_name(const void* a, const void* b) {
    return strcmp(*(char* const*)a, *(char* const*)b);
}

int main(int argc, char** argv) {
    if (argc < 5) {
        fprintf(stderr, "usage: durable-copy SRC DST THREADS none|fdatasync|syncfs [BATCH]\n");
        return 2;
    }
    g_src = argv[1];
    g_dst = argv[2];
    g_threads = (unsigned)atoi(argv[3]);
    g_sync = strcmp(argv[4], "fdatasync") == 0 ? SYNC_EACH
             : strcmp(argv[4], "syncfs") == 0  ? SYNC_BATCH
                                               : SYNC_NONE;
    if (argc > 5)
        g_batch = (size_t)atoi(argv[5]);
    DIR* dir = opendir(g_src);
    if (dir == NULL || g_threads == 0)
        return fail("read", g_src), 1;
    size_t room = 1024;
    g_names = malloc(room * sizeof *g_names);
    for (struct dirent* e; (e = readdir(dir)) != NULL;) {
        if (e->d_name[0] == '.')
            continue;
        if (g_count == room)
            g_names = realloc(g_names, (room *= 2) * sizeof *g_names);
        g_names[g_count++] = strdup(e->d_name);
    }
    closedir(dir);
    qsort(g_names, g_count, sizeof *g_names, by_name);
    pthread_t* threads = calloc(g_threads, sizeof *threads);
    for (unsigned t = 0; t < g_threads; ++t)
        pthread_create(&threads[t], NULL, work, (void*)(size_t)t);
    for (unsigned t = 0; t < g_threads; ++t)
        pthread_join(threads[t], NULL);
    if (g_sync != SYNC_NONE) {
        int fd = open(g_dst, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0 || syncfs(fd) != 0)
            fail("syncfs", g_dst);
    }
    return g_failed;
}
