/* Calls from C, written the way a C program calls the openers and the
 * expander: the found buffer is handed over without a size, the mode and
 * the magic list come right after it, and a magic list is a compound
 * literal of plain char pointers. Prints "ok" when every call answered as
 * it should. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "qnkit.h"

static int failures = 0;

static void check(int ok, const char *what)
{
    if (!ok) {
        fprintf(stderr, "failed: %s\n", what);
        failures++;
    }
}

static void write_file(const char *dir, const char *name, const char *text)
{
    char path[4096];
    snprintf(path, sizeof path, "%s/%s", dir, name);
    FILE *f = fopen(path, "wb");
    if (f) {
        fputs(text, f);
        fclose(f);
    }
}

static void remove_file(const char *dir, const char *name)
{
    char path[4096];
    snprintf(path, sizeof path, "%s/%s", dir, name);
    remove(path);
}

int main(void)
{
    const char *tmp = getenv("TMPDIR");
    char dir[1024];
    snprintf(dir, sizeof dir, "%s/qnccallXXXXXX", tmp && *tmp ? tmp : "/tmp");
    if (!mkdtemp(dir)) {
        perror("mkdtemp");
        return 1;
    }
    write_file(dir, "f.txt", "text\n");
    write_file(dir, "x.v", "GIF89a....");
    write_file(dir, "y.v", "PNG.......");
    VUsetSearchPath(dir);

    char expected[4096];
    char found[4096];
    snprintf(expected, sizeof expected, "%s/f.txt", dir);
    FILE *f = VIattempt_open_with_mode("f.txt", found, "r");
    check(f != NULL, "VIattempt_open_with_mode opens f.txt along the search path");
    if (f) {
        check(strcmp(found, expected) == 0, "VIattempt_open_with_mode hands back the path found");
        fclose(f);
    }
    f = VIattempt_open("f.txt", found);
    check(f != NULL && strcmp(found, expected) == 0, "VIattempt_open");
    if (f)
        fclose(f);
    check(VIexpandfilename("f.txt", found) == found && strcmp(found, expected) == 0, "VIexpandfilename");
    check(VIexpandfilename("missing.txt", found) == NULL, "VIexpandfilename of a missing file");

    f = VIattempt_open_with_magic("x.v", found, (char *[]){"GIF8", 0});
    check(f != NULL, "VIattempt_open_with_magic opens a file with the magic");
    if (f) {
        char head[4] = {0};
        check(fread(head, 1, 4, f) == 4 && memcmp(head, "GIF8", 4) == 0, "the file is at its start");
        fclose(f);
    }
    check(VIattempt_open_with_magic("y.v", found, (char *[]){"GIF8", 0}) == NULL,
          "VIattempt_open_with_magic refuses a file without the magic");
    f = VIfopen_with_magic("x.v", (char *[]){"PNG.", "GIF8", 0});
    check(f != NULL, "VIfopen_with_magic");
    if (f)
        fclose(f);

    setenv("QNCTEST_HOME", "q", 1);
    char text[1024] = "%QNCTEST_HOME%/etc";
    check(expand_env(text) == 1 && strcmp(text, "q/etc") == 0, "expand_env");
    unsetenv("QNCTEST_HOME");

    VUsetSearchPath(NULL);
    remove_file(dir, "f.txt");
    remove_file(dir, "x.v");
    remove_file(dir, "y.v");
    rmdir(dir);
    if (failures)
        return 1;
    printf("ok\n");
    return 0;
}
