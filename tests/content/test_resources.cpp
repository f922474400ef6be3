// Content checks: every resource of the generator's manifest decodes as listed there, every one
// the code names is listed, and the art keeps the promises the screens rely on (ten-cell digit
// strips, seamless scrolling, drawn touch areas).
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

const std::string kDir = VORNIX_RESOURCE_DIR;

std::string path(const std::string& name) {
  return kDir + "/" + name;
}

// A "%d" family and the numbers it is filled with; two-number families list both ranges.
struct Family {
  const char* format;
  int first0, last0;
  int first1, last1;  // unused (-1) for one-number families
};

std::string fill(const char* format, int a, int b) {
  char buf[128];
  if (b < 0) {
    std::snprintf(buf, sizeof buf, format, a);
  } else {
    std::snprintf(buf, sizeof buf, format, a, b);
  }
  return buf;
}

// The generator's list of every resource (tools/gen_resources.py writes it beside them).
struct ManifestImage {
  std::string name;
  int width, height;
  bool opaque;
};
struct ManifestSound {
  std::string name;
  bool music;
};
struct Manifest {
  std::vector<ManifestImage> images;
  std::vector<ManifestSound> sounds;
  bool has(const std::string& name) const {
    for (const auto& i : images)
      if (i.name == name) return true;
    for (const auto& s : sounds)
      if (s.name == name) return true;
    return false;
  }
};

const Manifest& manifest() {
  static const Manifest m = [] {
    Manifest out;
    std::ifstream in(path("manifest.json"));
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
    if (!j.is_object()) return out;
    for (const auto& i : j.value("images", nlohmann::json::array()))
      out.images.push_back({i.at("name"), i.at("width"), i.at("height"), i.at("opaque")});
    for (const auto& s : j.value("sounds", nlohmann::json::array()))
      out.sounds.push_back({s.at("name"), s.at("music")});
    return out;
  }();
  return m;
}

// Images are read back as RGBA32 so that pixel tests see one layout whatever the file holds.
struct Image {
  std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> s{nullptr, SDL_FreeSurface};
  int w() const { return s->w; }
  int h() const { return s->h; }
  const Uint8* px(int x, int y) const {
    return static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
  }
};

Image load(const std::string& name) {
  Image img;
  SDL_Surface* raw = IMG_Load(path(name).c_str());
  if (raw) {
    img.s.reset(SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0));
    SDL_FreeSurface(raw);
  }
  return img;
}

class ContentTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    IMG_Init(IMG_INIT_PNG);
    Mix_Init(MIX_INIT_MP3);
    ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
  }
  static void TearDownTestSuite() {
    Mix_CloseAudio();
    Mix_Quit();
    IMG_Quit();
    SDL_Quit();
  }
};

TEST_F(ContentTest, EveryImageOfTheManifestDecodesWithItsSizeAndOpacity) {
  ASSERT_GT(manifest().images.size(), 100u) << "manifest.json missing or unreadable";
  for (const ManifestImage& m : manifest().images) {
    Image img = load(m.name);
    ASSERT_TRUE(img.s) << m.name << ": " << IMG_GetError();
    EXPECT_EQ(img.w(), m.width) << m.name;
    EXPECT_EQ(img.h(), m.height) << m.name;
    int minAlpha = 255;
    for (int y = 0; y < img.h(); ++y)
      for (int x = 0; x < img.w(); ++x) minAlpha = std::min<int>(minAlpha, img.px(x, y)[3]);
    EXPECT_EQ(m.opaque, minAlpha == 255) << m.name << " (least alpha " << minAlpha << ")";
  }
}

// The manifest and the resource folder hold the same files.
TEST_F(ContentTest, TheManifestListsEveryResourceFile) {
  std::set<std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(kDir)) {
    const std::string ext = e.path().extension().string();
    if (ext == ".png" || ext == ".mp3")
      files.insert(std::filesystem::relative(e.path(), kDir).generic_string());
  }
  std::set<std::string> listed;
  for (const auto& i : manifest().images) listed.insert(i.name);
  for (const auto& s : manifest().sounds) listed.insert(s.name);
  ASSERT_FALSE(listed.empty());
  EXPECT_EQ(files, listed);
}

// Every image or sound name the game's code spells out (a "%d" standing for any number) names a
// resource of the manifest, so a renamed or forgotten file shows here, not as an empty sprite.
TEST_F(ContentTest, EveryResourceNamedInTheCodeIsInTheManifest) {
  const std::regex literal(R"re("([A-Za-z0-9_/%]+\.(png|mp3))")re");
  int named = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(VORNIX_SOURCE_DIR "/src")) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it) {
      const std::string name = (*it)[1];
      std::string pattern;
      for (size_t i = 0; i < name.size(); ++i) {
        if (name.compare(i, 2, "%d") == 0) {
          pattern += "[0-9]+";
          ++i;
        } else {
          pattern += name[i] == '.' ? std::string("\\.") : std::string(1, name[i]);
        }
      }
      const std::regex re(pattern);
      bool found = false;
      for (const auto& i : manifest().images) found = found || std::regex_match(i.name, re);
      for (const auto& s : manifest().sounds) found = found || std::regex_match(s.name, re);
      EXPECT_TRUE(found) << name << " (" << e.path().filename().string() << ") is no resource";
      ++named;
    }
  }
  EXPECT_GT(named, 40);  // the scan itself works
}

// The frame images of each animation: every frame must differ from the one before it.
TEST_F(ContentTest, AnimationFramesDiffer) {
  const Family anims[] = {{"explosion0_%d.png", 0, 6, -1, -1}, {"explosion1_%d.png", 0, 6, -1, -1},
                          {"diamend0_%d.png", 0, 3, -1, -1},   {"diamend1_%d.png", 0, 3, -1, -1},
                          {"powerup0_%d.png", 0, 1, -1, -1},   {"powerup1_%d.png", 0, 1, -1, -1},
                          {"powerup2_%d.png", 0, 1, -1, -1},   {"thunder_%d.png", 0, 1, -1, -1}};
  for (const Family& f : anims) {
    for (int i = f.first0 + 1; i <= f.last0; ++i) {
      Image a = load(fill(f.format, i - 1, -1)), b = load(fill(f.format, i, -1));
      ASSERT_TRUE(a.s && b.s) << f.format << " " << i;
      ASSERT_EQ(a.w(), b.w()) << f.format << ": frames share one size";
      ASSERT_EQ(a.h(), b.h()) << f.format;
      long diff = 0;
      for (int y = 0; y < a.h(); ++y)
        for (int x = 0; x < a.w(); ++x)
          for (int c = 0; c < 4; ++c) diff += std::abs(a.px(x, y)[c] - b.px(x, y)[c]);
      EXPECT_GT(diff, 0) << f.format << " frame " << i << " repeats frame " << i - 1;
    }
  }
}

// A plane swaps images while it banks or flashes; every frame of one plane keeps its size, and the
// hit flash keeps the silhouette (the pixel collision test sees the same shape) but is brighter.
TEST_F(ContentTest, PlaneFramesShareSizeAndFlashKeepsSilhouette) {
  for (int t = 0; t < 4; ++t) {
    Image rest = load(fill("p%d_%d.png", t, 2));
    ASSERT_TRUE(rest.s);
    for (int f = 0; f < 6; ++f) {
      Image img = load(fill("p%d_%d.png", t, f));
      ASSERT_TRUE(img.s);
      EXPECT_EQ(img.w(), rest.w()) << "fighter " << t << " frame " << f;
      EXPECT_EQ(img.h(), rest.h()) << "fighter " << t << " frame " << f;
    }
  }
  std::vector<std::pair<std::string, std::string>> flashes;
  for (int t = 0; t < 6; ++t)
    flashes.emplace_back(fill("enemy_%d_%d.png", t, 0), fill("enemy_%d_%d.png", t, 1));
  for (int b = 1; b <= 4; ++b)
    flashes.emplace_back(fill("boss_%d_%d.png", b, 0), fill("boss_%d_%d.png", b, 1));
  for (const auto& [normal, flash] : flashes) {
    Image a = load(normal), b = load(flash);
    ASSERT_TRUE(a.s && b.s) << normal;
    ASSERT_EQ(a.w(), b.w()) << flash;
    ASSERT_EQ(a.h(), b.h()) << flash;
    long alphaDiff = 0;
    double lumA = 0, lumB = 0;
    for (int y = 0; y < a.h(); ++y)
      for (int x = 0; x < a.w(); ++x) {
        const Uint8 *p = a.px(x, y), *q = b.px(x, y);
        alphaDiff += std::abs(p[3] - q[3]);
        lumA += (p[0] + p[1] + p[2]) * p[3];
        lumB += (q[0] + q[1] + q[2]) * q[3];
      }
    EXPECT_EQ(alphaDiff, 0) << flash << " changes the silhouette";
    EXPECT_GT(lumB, lumA * 1.2) << flash << " is not a visible flash";
  }
}

// Size ranges that keep each kind of sprite readable in the 512 x 768 layouts.
TEST_F(ContentTest, SpritesFitTheirLayouts) {
  struct Range {
    const char* name;
    int minW, maxW, minH, maxH;
  };
  const Range ranges[] = {
      {"p0_2.png", 64, 96, 64, 100},         {"p3_2.png", 64, 96, 64, 100},
      {"anim_s0.png", 28, 44, 28, 44},       {"anim_s5.png", 28, 44, 28, 44},
      {"boss_1_0.png", 200, 300, 120, 260},  {"boss_4_0.png", 200, 300, 120, 260},
      {"player_bullet_0.png", 6, 24, 8, 26}, {"player_bullet_6.png", 6, 24, 8, 26},
      {"bullet_0.png", 8, 24, 8, 24},        {"bullet_2.png", 8, 24, 8, 24},
      {"anim_blt2.png", 6, 24, 8, 24},       {"btn_tool0.png", 60, 80, 60, 80},
      {"enemy_0_0.png", 48, 96, 40, 96},     {"enemy_5_0.png", 48, 96, 40, 96},
  };
  for (const Range& r : ranges) {
    Image img = load(r.name);
    ASSERT_TRUE(img.s) << r.name;
    EXPECT_GE(img.w(), r.minW) << r.name;
    EXPECT_LE(img.w(), r.maxW) << r.name;
    EXPECT_GE(img.h(), r.minH) << r.name;
    EXPECT_LE(img.h(), r.maxH) << r.name;
  }
}

TEST_F(ContentTest, FullScreenArtIsTheDesignCanvas) {
  const char* const full[] = {"img_bg_level_0.png", "img_bg_level_1.png", "img_bg_level_2.png",
                              "img_bg_level_3.png", "black_bg.png",       "cloudsblack.png",
                              "black_alpha.png",    "red_bg.png",         "font_gamepause.png",
                              "alertdialog_bg.png", "got_bg.png",         "select_bg.png",
                              "tool_bg.png",        "anim_center_bg.png", "menubg.png",
                              "splash_bg.png",      "font_gameover.png"};
  for (const char* name : full) {
    Image img = load(name);
    ASSERT_TRUE(img.s) << name;
    EXPECT_EQ(img.w(), 512) << name;
    EXPECT_EQ(img.h(), 768) << name;
  }
}

// The result panel centres the coins earned on (310, 390) and the best score on (295, 425), in
// design units (the panel is the 512x768 canvas): each number's dark box is centred on it and
// holds nine digits of "num_small.png".
TEST_F(ContentTest, ResultBoxesAreCentredOnTheirNumbers) {
  Image img = load("got_bg.png");
  ASSERT_TRUE(img.s);
  const auto dark = [&](int x, int y) {
    const Uint8* p = img.px(x, y);
    return (p[0] * 3 + p[1] * 6 + p[2]) / 10 < 40;
  };
  const struct {
    const char* what;
    int x, y;
  } numbers[] = {{"coins earned", 310, 390}, {"best score", 295, 425}};
  for (const auto& n : numbers) {
    ASSERT_TRUE(dark(n.x, n.y)) << n.what << ": no box under the number";
    int left = n.x, right = n.x;
    while (left > 0 && dark(left - 1, n.y)) --left;
    while (right < img.w() - 1 && dark(right + 1, n.y)) ++right;
    EXPECT_NEAR((left + right) / 2.0, n.x, 3.0) << n.what << ": box " << left << ".." << right;
    EXPECT_GE(right - left, 100) << n.what;
  }
}

// Pause, game over, the dialogs and the shop overlay lie over a dimmed screen: the dim hides what
// is beneath well enough that the panel on top reads on its own.
TEST_F(ContentTest, DimHidesWhatIsBeneath) {
  Image img = load("black_alpha.png");
  ASSERT_TRUE(img.s);
  int minAlpha = 255, maxLight = 0;
  for (int y = 0; y < img.h(); ++y)
    for (int x = 0; x < img.w(); ++x) {
      const Uint8* p = img.px(x, y);
      minAlpha = std::min<int>(minAlpha, p[3]);
      maxLight = std::max<int>(maxLight, std::max({p[0], p[1], p[2]}));
    }
  EXPECT_GE(minAlpha, 200);  // at most a fifth of the screen beneath shows through
  EXPECT_LE(maxLight, 16);   // a dim, not a tint
}

TEST_F(ContentTest, DigitStripsHoldTenDrawnCells) {
  const char* const strips[] = {"score.png",     "num_xxbig.png",   "num_small.png",
                                "num_money.png", "num_levelup.png", "charge_font_b.png"};
  for (const char* name : strips) {
    Image img = load(name);
    ASSERT_TRUE(img.s) << name;
    ASSERT_EQ(img.w() % 10, 0) << name << " width " << img.w();
    const int cell = img.w() / 10;
    for (int d = 0; d < 10; ++d) {
      int opaque = 0;
      bool touchesEdge = false;
      for (int y = 0; y < img.h(); ++y)
        for (int x = d * cell; x < (d + 1) * cell; ++x) {
          if (img.px(x, y)[3] > 128) {
            ++opaque;
            if (x == d * cell || x == (d + 1) * cell - 1) touchesEdge = true;
          }
        }
      EXPECT_GT(opaque, cell * img.h() / 12) << name << " digit " << d << " is nearly empty";
      EXPECT_FALSE(touchesEdge) << name << " digit " << d << " spills into its neighbour";
    }
  }
}

// Two copies stack one window height apart, so the top row must continue the bottom row: their
// difference may not exceed the ordinary difference between neighbouring rows by much.
TEST_F(ContentTest, ScrollingBackgroundsTileVertically) {
  const char* const tiles[] = {"img_bg_level_0.png", "img_bg_level_1.png", "img_bg_level_2.png",
                               "img_bg_level_3.png", "black_bg.png",       "cloudsblack.png"};
  for (const char* name : tiles) {
    Image img = load(name);
    ASSERT_TRUE(img.s) << name;
    auto rowDiff = [&](int ya, int yb) {
      double sum = 0;
      for (int x = 0; x < img.w(); ++x)
        for (int c = 0; c < 4; ++c) sum += std::abs(img.px(x, ya)[c] - img.px(x, yb)[c]);
      return sum / (img.w() * 4.0);
    };
    double typical = 0;
    for (int y = 1; y < img.h(); ++y) typical += rowDiff(y - 1, y);
    typical /= img.h() - 1;
    const double seam = rowDiff(img.h() - 1, 0);
    EXPECT_LE(seam, typical * 2.0 + 1.0) << name << ": seam " << seam << " vs rows " << typical;
  }
}

// Touch areas (design x0, y0, x1, y1; y from the top) must show a button: opaque, and standing
// out from what lies just around it.
TEST_F(ContentTest, TouchAreasAreDrawn) {
  struct Area {
    const char* image;
    const char* what;
    int x0, y0, x1, y1;
  };
  const Area areas[] = {
      {"select_bg.png", "start", 168, 676, 340, 742},
      {"select_bg.png", "previous fighter", 121, 182, 142, 257},
      {"select_bg.png", "next fighter", 378, 182, 399, 257},
      {"select_bg.png", "underworld", 15, 666, 110, 753},
      {"select_bg.png", "companions", 425, 665, 496, 742},
      {"tool_bg.png", "start", 159, 557, 348, 628},
      {"tool_bg.png", "buy item 1", 353, 217, 450, 260},
      {"tool_bg.png", "buy item 2", 353, 297, 450, 340},
      {"tool_bg.png", "buy item 3", 353, 379, 450, 422},
      {"tool_bg.png", "buy item 4", 353, 462, 450, 505},
      {"font_gamepause.png", "resume", 96, 393, 242, 467},
      {"font_gamepause.png", "leave", 264, 393, 410, 467},
      {"alertdialog_bg.png", "yes", 73, 425, 194, 471},
      {"alertdialog_bg.png", "no", 288, 425, 409, 471},
      {"anim_center_bg.png", "previous companion", 106, 449, 153, 495},
      {"anim_center_bg.png", "next companion", 337, 449, 384, 495},
  };
  for (const Area& a : areas) {
    Image img = load(a.image);
    ASSERT_TRUE(img.s) << a.image;
    ASSERT_EQ(img.w(), 512);
    ASSERT_EQ(img.h(), 768);
    double in[4] = {0, 0, 0, 0}, out[4] = {0, 0, 0, 0};
    int nIn = 0, nOut = 0;
    const int margin = 3, band = 10;  // the outline may spill a few pixels; compare beyond it
    for (int y = std::max(0, a.y0 - margin - band); y < std::min(768, a.y1 + margin + band); ++y)
      for (int x = std::max(0, a.x0 - margin - band); x < std::min(512, a.x1 + margin + band);
           ++x) {
        const Uint8* p = img.px(x, y);
        const bool inside =
            x >= a.x0 + margin && x < a.x1 - margin && y >= a.y0 + margin && y < a.y1 - margin;
        const bool outside =
            x < a.x0 - margin || x >= a.x1 + margin || y < a.y0 - margin || y >= a.y1 + margin;
        if (inside) {
          for (int c = 0; c < 4; ++c) in[c] += p[c];
          ++nIn;
        } else if (outside) {
          for (int c = 0; c < 4; ++c) out[c] += p[c];
          ++nOut;
        }
      }
    ASSERT_GT(nIn, 0);
    ASSERT_GT(nOut, 0);
    for (int c = 0; c < 4; ++c) {
      in[c] /= nIn;
      out[c] /= nOut;
    }
    EXPECT_GT(in[3], 0.95 * 255) << a.image << " " << a.what << " is not drawn on";
    const double contrast = std::abs(in[0] - out[0]) + std::abs(in[1] - out[1]) +
                            std::abs(in[2] - out[2]) + std::abs(in[3] - out[3]);
    EXPECT_GT(contrast, 40.0) << a.image << " " << a.what << " does not stand out";
  }
}

// Sounds, decoded to the opened format (44.1 kHz, 16-bit stereo): music loops last 30 to 60 s,
// effects 0.1 to 4 s.
TEST_F(ContentTest, SoundsDecodeAsMusicAndEffects) {
  ASSERT_FALSE(manifest().sounds.empty());
  for (const ManifestSound& ms : manifest().sounds) {
    const struct {
      const char* name;
      bool music;
      double minSeconds, maxSeconds;
    } s = {ms.name.c_str(), ms.music, ms.music ? 30.0 : 0.1, ms.music ? 60.0 : 4.0};
    if (s.music) {
      Mix_Music* m = Mix_LoadMUS(path(s.name).c_str());
      EXPECT_NE(m, nullptr) << s.name << ": " << Mix_GetError();
      if (m) Mix_FreeMusic(m);
    }
    Mix_Chunk* c = Mix_LoadWAV(path(s.name).c_str());
    ASSERT_NE(c, nullptr) << s.name << ": " << Mix_GetError();
    const Sint16* pcm = reinterpret_cast<const Sint16*>(c->abuf);
    const size_t samples = c->alen / sizeof(Sint16);
    const double seconds = samples / 2.0 / 44100.0;
    EXPECT_GE(seconds, s.minSeconds) << s.name;
    EXPECT_LE(seconds, s.maxSeconds) << s.name;
    int peak = 0;
    for (size_t i = 0; i < samples; ++i) peak = std::max(peak, std::abs(int(pcm[i])));
    EXPECT_GT(peak, 32767 / 8) << s.name << " is nearly silent";
    EXPECT_LT(peak, 32767) << s.name << " clips";
    if (s.music) {
      // A loop without a click starts and ends near silence (the first and last 2 ms).
      const size_t edge = 2 * 88;
      int ends = 0;
      for (size_t i = 0; i < edge; ++i)
        ends = std::max({ends, std::abs(int(pcm[i])), std::abs(int(pcm[samples - 1 - i]))});
      EXPECT_LT(ends, 32767 / 20) << s.name << " would click at the loop point";
    }
    Mix_FreeChunk(c);
  }
}

}  // namespace
