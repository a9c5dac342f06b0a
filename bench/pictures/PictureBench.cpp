// Pictures: every stand-in picture decoded through LoadImageFile, format by format, against the
// same files decoded by what a port would otherwise call: SDL_LoadBMP for bitmaps, libpng's
// simplified png_image API for PNG, libjpeg's own read loop for JPEG and SDL2_image's IMG_Load for
// TGA. Then the scene load of the gauge minigame's intro against one 60 Hz frame.
//
// The stand-in data (--data=<folder>, written by the demo-data tool) is copied once into a
// scratch folder: one file per picture, named for its format so that IMG_Load (which picks its
// TGA reader by extension) finds it, and with "BM" put back into the header-blanked bitmaps.
// LoadImageFile recognises every file by content, as always.

#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <png.h>
#include <stdlib.h>  // mkdtemp
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <string>
#include <vector>

// clang-format off
#include <cstdio>  // jpeglib.h needs FILE first
#include <jpeglib.h>
// clang-format on

#include "BenchTable.h"
#include "DemoData.h"
#include "Game.h"
#include "Headless.h"

namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------------------------
// The references
// ---------------------------------------------------------------------------------------------

bool LoadWithSdl(const std::string& path) {
  SDL_Surface* surface = SDL_LoadBMP(path.c_str());
  if (surface == nullptr) return false;
  SDL_FreeSurface(surface);
  return true;
}

bool LoadWithSdlImage(const std::string& path) {
  SDL_Surface* surface = IMG_Load(path.c_str());
  if (surface == nullptr) return false;
  SDL_FreeSurface(surface);
  return true;
}

// libpng's simplest full decode, into the same B, G, R, A layout the kit stores.
bool LoadWithLibpng(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_BGRA;
  std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
  const bool done = png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return done;
}

// libjpeg's own read loop (its error manager as it comes, which exits on a fault: the files are
// checked before they are timed), into B, G, R, A like the kit's.
bool LoadWithLibjpeg(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr error{};
  cinfo.err = jpeg_std_error(&error);
  jpeg_create_decompress(&cinfo);
  jpeg_stdio_src(&cinfo, file);
  jpeg_read_header(&cinfo, TRUE);
  if (cinfo.jpeg_color_space != JCS_CMYK && cinfo.jpeg_color_space != JCS_YCCK) {
    cinfo.out_color_space = JCS_EXT_BGRA;
  }
  jpeg_start_decompress(&cinfo);
  const std::size_t stride = std::size_t{cinfo.output_width} * cinfo.output_components;
  std::vector<JSAMPLE> pixels(stride * cinfo.output_height);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = pixels.data() + std::size_t{cinfo.output_scanline} * stride;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  std::fclose(file);
  return true;
}

bool LoadWithKit(const std::string& path) {
  const ImageHandle handle = LoadImageFile(path.c_str());
  DeleteAllImages(0);
  return handle != -1;
}

// One format family and the reference it is measured against.
struct Family {
  const char* name;       // the prefix of DemoPictureFormat: "bmp", "png", ...
  const char* extension;  // of the scratch copies
  const char* reference;  // as the table shows it
  bool (*load)(const std::string& path);
  double limit;  // the goal: ours / reference at most this; 0 for no goal
};

const Family Families[] = {
    {"bmp", ".bmp", "SDL_LoadBMP", LoadWithSdl, 1.0},
    {"png", ".png", "libpng png_image", LoadWithLibpng, 1.1},
    {"jpeg", ".jpg", "libjpeg", LoadWithLibjpeg, 1.1},
    {"tga", ".tga", "SDL2_image IMG_Load", LoadWithSdlImage, 0.0},
};

// ---------------------------------------------------------------------------------------------
// The files
// ---------------------------------------------------------------------------------------------

struct PictureFile {
  std::string path;     // the scratch copy
  std::string variant;  // "bmp-rle8", "png-palette", ...
};

std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Copies every picture of the stand-in data into scratch, the working directory (the kit takes
// no absolute names), and sorts the copies by family. A file that either side cannot decode is
// left out of both, and said so.
std::map<std::string, std::vector<PictureFile>> CopyPictures(const fs::path& data) {
  std::map<std::string, std::vector<PictureFile>> files;
  std::vector<fs::path> names;
  for (const auto& entry : fs::directory_iterator(data / "GDF")) names.push_back(entry.path());
  std::sort(names.begin(), names.end());
  int index = 0;
  for (const fs::path& source : names) {
    const std::string name = source.filename().string();
    const char* variant = DemoPictureFormat(name);
    if (variant == nullptr) continue;
    const std::string family = std::string(variant).substr(0, std::string(variant).find('-'));
    const auto known = std::find_if(std::begin(Families), std::end(Families),
                                    [&](const Family& f) { return family == f.name; });
    const std::string extension = known == std::end(Families) ? ".pic" : known->extension;
    std::vector<std::uint8_t> bytes = ReadBytes(source);
    if (family == "bmp" && bytes.size() >= 2) {
      bytes[0] = 'B';
      bytes[1] = 'M';
    }
    const fs::path copy = std::to_string(++index) + extension;
    std::ofstream(copy, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    const bool ours = LoadWithKit(copy.string());
    const bool theirs = known == std::end(Families) || known->load(copy.string());
    if (!ours || !theirs) {
      std::fprintf(stderr, "left out %s (%s): %s\n", name.c_str(), variant,
                   ours ? "the reference cannot decode it" : "LoadImageFile cannot decode it");
      continue;
    }
    files[family].push_back({copy.string(), variant});
  }
  return files;
}

void LoadAll(benchmark::State& state, const std::vector<PictureFile>& files,
             bool (*load)(const std::string&)) {
  for (auto _ : state) {
    for (const PictureFile& file : files) benchmark::DoNotOptimize(load(file.path));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(files.size()));
}

// The best of a few short runs of one file, for the per-variant breakdown in the log.
double TimeOnce(bool (*load)(const std::string&), const std::string& path) {
  double best = 1e9;
  for (int round = 0; round < 15; ++round) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 3; ++i) load(path);
    best = std::min(
        best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / 3);
  }
  return best;
}

// Ours against the reference for every variant of a family, summed over its files (stderr).
void LogVariants(const Family& family, const std::vector<PictureFile>& files) {
  std::map<std::string, std::pair<double, double>> sums;
  std::map<std::string, int> counts;
  for (const PictureFile& file : files) {
    auto& [ours, theirs] = sums[file.variant];
    ours += TimeOnce(LoadWithKit, file.path);
    theirs += TimeOnce(family.load, file.path);
    ++counts[file.variant];
  }
  for (const auto& [variant, times] : sums) {
    std::fprintf(stderr, "  %-20s %3d files  ours %9.1f us  %s %9.1f us  ratio %.3f\n",
                 variant.c_str(), counts[variant], times.first * 1e6, family.reference,
                 times.second * 1e6, times.first / times.second);
  }
}

const char SceneFigure[] = "scene: LoadScene(SceneGameIntro) with LoadMinigame(3) / 60 Hz frame";

// The scene load as the game runs it, and with each of the kit's two load-time savings turned
// off: kept pixel buffers (without them every picture takes fresh memory) and kept folder
// listings (without them every lookup of a name not spelled as on disk reads its folder).
// Each variant runs in a process of its own, forked after the pictures' benchmarks: the sizes a
// variant frees move malloc's own thresholds, which would change the times of the next.
struct SceneVariant {
  const char* benchmark;
  const char* without;  // what the variant goes without, as the table says it; "" for none
  bool reuseBuffers;
  bool cacheListings;
};

const SceneVariant SceneVariants[] = {
    {"scene/with-both", "", true, true},
    {"scene/no-buffer-reuse", "without picture buffer reuse", false, true},
    {"scene/no-listing-cache", "without the folder-listing cache", true, false},
    {"scene/neither", "without either", false, false},
};

// The figure of a variant against the given baseline.
std::string SceneVariantFigure(const SceneVariant& variant, const char* baseline) {
  if (variant.without[0] == '\0') return SceneFigure;
  return std::string("scene: the same ") + variant.without + " / " + baseline;
}

// The intro of the gauge minigame: the scene's seventeen pictures and the minigame's fourteen.
void LoadIntroScene(benchmark::State& state, const fs::path& data, const SceneVariant& variant) {
  const fs::path previous = fs::current_path();
  fs::current_path(data);
  DeleteAllImages(0);
  SetPictureBufferReuse(variant.reuseBuffers);
  SetFolderListingCache(variant.cacheListings);
  rusage before{}, after{};
  getrusage(RUSAGE_SELF, &before);
  for (auto _ : state) {
    CurrentMinigame = Minigame3;
    LoadScene(SceneGameIntro);
  }
  getrusage(RUSAGE_SELF, &after);
  std::fprintf(stderr, "%-48s %12.0f page faults per load\n", variant.benchmark,
               static_cast<double>(after.ru_minflt - before.ru_minflt) /
                   static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1)));
  if (QuitRequested != 0) state.SkipWithError("a picture of the intro did not load");
  DeleteAllImages(0);
  SetPictureBufferReuse(true);
  SetFolderListingCache(true);
  fs::current_path(previous);
}

// The median time of one scene variant, run in a child process; NaN when it could not run.
double SceneMedianInChild(const SceneVariant& variant) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return std::numeric_limits<double>::quiet_NaN();
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    BestTimes best;
    benchmark::RunSpecifiedBenchmarks(&best, std::string("^") + variant.benchmark + "$");
    const double median = best.Median(variant.benchmark);
    const bool written = write(pipeEnds[1], &median, sizeof median) == sizeof median;
    _exit(written ? 0 : 1);
  }
  close(pipeEnds[1]);
  double median = std::numeric_limits<double>::quiet_NaN();
  if (child < 0 || read(pipeEnds[0], &median, sizeof median) != sizeof median) {
    median = std::numeric_limits<double>::quiet_NaN();
  }
  close(pipeEnds[0]);
  if (child > 0) waitpid(child, nullptr, 0);
  return median;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string data = DataFolder(argc, argv);
  std::vector<char*> args = BenchArguments(argc, argv, "10", "0.02");
  int count = static_cast<int>(args.size()) - 1;
  benchmark::Initialize(&count, args.data());

  if (data.empty() || !fs::is_directory(fs::path(data) / "GDF")) {
    const std::string why = "no stand-in data (--data=<folder>)";
    for (const Family& family : Families) {
      PrintSkippedRow(std::string("pictures: ") + family.name + " / " + family.reference,
                      family.limit, why);
    }
    PrintSkippedRow(SceneFigure, 1.0, why);
    return 0;
  }
  const fs::path folder = fs::absolute(data);
  std::string scratch = (fs::temp_directory_path() / "tessivane-picture-bench-XXXXXX").string();
  if (mkdtemp(scratch.data()) == nullptr) return 1;
  ResetHeadless();
  fs::current_path(scratch);
  const auto files = CopyPictures(folder);

  static const std::vector<PictureFile> none;
  const auto filesOf = [&](const char* family) -> const std::vector<PictureFile>& {
    const auto it = files.find(family);
    return it == files.end() ? none : it->second;
  };
  for (const Family& family : Families) {
    const auto& list = filesOf(family.name);
    if (list.empty()) continue;
    benchmark::RegisterBenchmark((std::string("pictures/") + family.name + "/ours").c_str(),
                                 LoadAll, list, LoadWithKit)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("pictures/") + family.name + "/reference").c_str(),
                                 LoadAll, list, family.load)
        ->Unit(benchmark::kMillisecond);
  }
  for (const SceneVariant& variant : SceneVariants) {
    benchmark::RegisterBenchmark(variant.benchmark, LoadIntroScene, folder, variant)
        ->Unit(benchmark::kMillisecond);
  }

  BestTimes best;
  benchmark::RunSpecifiedBenchmarks(&best, "^pictures/");
  std::fflush(stderr);
  std::vector<double> sceneMedians;
  for (const SceneVariant& variant : SceneVariants) {
    sceneMedians.push_back(SceneMedianInChild(variant));
  }

  for (const Family& family : Families) {
    const auto& list = filesOf(family.name);
    const std::string figure = std::string("pictures: ") + family.name + " (" +
                               std::to_string(list.size()) + " files) / " + family.reference;
    if (list.empty()) {
      PrintSkippedRow(figure, family.limit, "no such files in the stand-in data");
      continue;
    }
    const std::string prefix = std::string("pictures/") + family.name;
    PrintRatioRow(figure, best.Seconds(prefix + "/ours"), best.Seconds(prefix + "/reference"),
                  family.limit);
  }
  // The scene load is judged by its median: a frame budget is about the usual case. The goal is
  // the game's own load's; the variants are for information, each also against the game's own
  // load of the same run, which load elsewhere on the machine moves less than the times.
  for (std::size_t i = 0; i < std::size(SceneVariants); ++i) {
    PrintRatioRow(SceneVariantFigure(SceneVariants[i], "60 Hz frame"), sceneMedians[i], 1.0 / 60.0,
                  i == 0 ? 1.0 : 0.0);
  }
  for (std::size_t i = 1; i < std::size(SceneVariants); ++i) {
    PrintRatioRow(SceneVariantFigure(SceneVariants[i], "with both"), sceneMedians[i],
                  sceneMedians[0], 0.0);
  }

  std::fprintf(stderr, "\nper variant, best of 15 runs of each file:\n");
  for (const Family& family : Families) {
    const auto& list = filesOf(family.name);
    if (!list.empty()) LogVariants(family, list);
  }
  for (const char* family : {"dds", "bgra"}) {
    double ours = 0;
    for (const PictureFile& file : filesOf(family)) ours += TimeOnce(LoadWithKit, file.path);
    std::fprintf(stderr, "  %-20s %3zu files  ours %9.1f us  (no reference)\n", family,
                 filesOf(family).size(), ours * 1e6);
  }
  fs::current_path(folder);
  std::error_code ignored;
  fs::remove_all(scratch, ignored);
  return 0;
}
