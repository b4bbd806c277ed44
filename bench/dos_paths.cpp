// How long the emulated control program takes to resolve a 5-level OS/2
// path: with the case as on disk (one lookup a level), with another case
// (each level's directory is read), and in directories of 200 entries.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/emu.h"

namespace fs = std::filesystem;

namespace {

// Builds four nested levels below drive, with the file in the last. The siblings lie beside Level1
// to Level4, so with 200 of them the directories from drive down to Level3 hold 201 entries each,
// while Level4 holds just the file.
void MakeTree(const fs::path& drive, int siblings) {
  fs::path dir = drive;
  for (int level = 1; level <= 4; ++level) {
    for (int i = 0; i < siblings; ++i) fs::create_directories(dir / ("Other" + std::to_string(i)));
    dir /= "Level" + std::to_string(level);
    fs::create_directories(dir);
  }
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // timing starts.
  std::ofstream(dir / "File5.txt") << "x";
}

double NanosecondsPerResolve(const char* path, int rounds) {
  char host[4096];
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < rounds; ++i) {
    // A failed lookup would make the average meaningless, so it ends the run.
    if (!EmuHostPath(path, host, sizeof host)) {
      std::fprintf(stderr, "cannot resolve %s\n", path);
      std::exit(1);
    }
  }
  std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
  // The mean of all rounds: 2 ms over 20000 rounds gives 100 ns.
  return elapsed.count() / rounds;
}

}  // namespace

int main() {
  std::string pattern = (fs::temp_directory_path() / "tarven-bench.XXXXXX").string();
  // mkdtemp replaces the X's in place, so it needs the string's own writable characters, and
  // system must be set from pattern afterwards.
  if (!mkdtemp(pattern.data())) return 1;
  fs::path system = pattern;
  if (!EmuInitSystem(system.c_str(), 'C')) return 1;
  EmuUseSystem(system.c_str());
  MakeTree(system / "drives" / "c" / "small", 0);
  MakeTree(system / "drives" / "c" / "wide", 200);
  const int rounds = 20000;
  struct Case {
    const char* name;
    const char* path;
  } cases[] = {
      {"same case, small dirs", "C:\\small\\Level1\\Level2\\Level3\\Level4\\File5.txt"},
      {"other case, small dirs", "C:\\SMALL\\LEVEL1\\LEVEL2\\LEVEL3\\LEVEL4\\FILE5.TXT"},
      {"same case, 200 entries a dir", "C:\\wide\\Level1\\Level2\\Level3\\Level4\\File5.txt"},
      {"other case, 200 entries a dir", "C:\\WIDE\\LEVEL1\\LEVEL2\\LEVEL3\\LEVEL4\\FILE5.TXT"},
  };
  for (const Case& c : cases)
    std::printf("%-32s %8.0f ns per resolve\n", c.name, NanosecondsPerResolve(c.path, rounds));
  fs::remove_all(system);
  return 0;
}
