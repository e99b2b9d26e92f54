// The resources layer against the libraries underneath it, each pair in one run:
// - the key-value store's SetValue (new keys and overwrites) and GetValue of small values against raw
//   prepared SQLite statements
//   on the same table, with the store's journal mode (WAL) and synchronous level (NORMAL), one
//   transaction each;
// - a bundle with three dependencies through AssetBundleManager (first load, again with its
//   dependencies open, and open already) against opening the same four archives with libzip;
// - 1,000 PNG textures through ResManager from the content store against decoding the same files
//   with stb.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stb_image.h>
#include <unistd.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/Files.h"
#include "engine/render/Texture2D.h"
#include "resources/AssetBundleManager.h"
#include "resources/ResManager.h"
#include "resources/SQLite.h"
#include "tools/BundlePacker.h"

namespace {

namespace fs = std::filesystem;

// Measures stores and loaders in folders made here, named by label and process id, emptied before
// use and deleted when the benchmark ends. The raw update and select peers first fill their table
// through the store itself, so both sides of a pair work on the same rows. Bundles and textures
// come from fixtures that write their files on construction and remove them on destruction;
// BenchEngine then points the engine's paths into that folder. Loads answer through callbacks, so
// the benchmarks step the engine until a flag or counter says that the answers are in.
std::string FreshFolder(const std::string& name) {
  fs::path p = fs::temp_directory_path() / ("sprout-bench-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(p);
  fs::create_directories(p);
  return p.string();
}

// ---- Key-value store ------------------------------------------------------------------------------

const char* kSchema =
    "CREATE TABLE IF NOT EXISTS t (id INTEGER PRIMARY KEY, key TEXT, value TEXT);"
    "CREATE INDEX IF NOT EXISTS \"t$key\" ON t (key);";

// One plain SQLite connection set up for the peers. Statements from prepare belong to the caller
// and have to be finalized before this object goes, because sqlite3_close refuses to close a
// connection that still has open statements.
struct RawDb {
  explicit RawDb(const std::string& path) {
    sqlite3_open(path.c_str(), &db);
    // WAL mode is remembered in the database file, but the synchronous level belongs to the
    // connection and has to be set on every open.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
    // IF NOT EXISTS lets this run on a file that the store has already created and filled, as the
    // update and select peers need.
    sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
  }
  ~RawDb() { sqlite3_close(db); }
  // Compiles the first statement in sql, read up to its terminating zero; the result stays null if
  // it does not compile.
  sqlite3_stmt* prepare(const char* sql) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    return s;
  }
  sqlite3* db = nullptr;
};

void KeyValueSetValue(benchmark::State& state) {
  std::string folder = FreshFolder("kv-set");
  SQLiteExtension::SQLite store(folder + "/data.db");
  std::int64_t i = 0;
  // The counter never repeats within a run, so each call adds a new key: key0, key1 and so on.
  for (auto _ : state) store.SetValue("t", "key" + std::to_string(i++), "small value");
  state.SetItemsProcessed(state.iterations());
  store.CloseDB();
  fs::remove_all(folder);
}

void RawPreparedInsert(benchmark::State& state) {
  std::string folder = FreshFolder("kv-insert");
  RawDb raw(folder + "/data.db");
  sqlite3_stmt* insert = raw.prepare("INSERT INTO t (key, value) VALUES (?,?);");
  std::int64_t i = 0;
  for (auto _ : state) {
    std::string key = "key" + std::to_string(i++);
    // SQLITE_STATIC makes SQLite keep the pointer instead of copying the text, so key has to stay
    // alive and unchanged until the step is done. It lives to the end of the iteration, and the
    // next one binds a new key before stepping again.
    sqlite3_bind_text(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_text(insert, 2, "small value", -1, SQLITE_STATIC);
    // No transaction is open, so SQLite commits each insert on its own.
    benchmark::DoNotOptimize(sqlite3_step(insert));
    // A statement that has been stepped refuses new bindings until it is reset.
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  state.SetItemsProcessed(state.iterations());
  fs::remove_all(folder);
}

constexpr int kStoredKeys = 10000;

// The common save: a key that is already stored gets a new value.
void KeyValueOverwrite(benchmark::State& state) {
  std::string folder = FreshFolder("kv-overwrite");
  SQLiteExtension::SQLite store(folder + "/data.db");
  for (int i = 0; i < kStoredKeys; ++i) store.SetValue("t", "key" + std::to_string(i), "small value");
  int i = 0;
  // The modulo keeps every key inside the stored range, so each call hits an existing row; i =
  // 10,003 writes key3 again.
  for (auto _ : state) store.SetValue("t", "key" + std::to_string(i++ % kStoredKeys), "other value");
  state.SetItemsProcessed(state.iterations());
  store.CloseDB();
  fs::remove_all(folder);
}

void RawPreparedUpdate(benchmark::State& state) {
  std::string folder = FreshFolder("kv-update");
  {
    // Confined to this block so that the store is gone before RawDb opens the same file.
    SQLiteExtension::SQLite store(folder + "/data.db");
    for (int i = 0; i < kStoredKeys; ++i) store.SetValue("t", "key" + std::to_string(i), "small value");
  }
  RawDb raw(folder + "/data.db");
  // The value is parameter 1 and the key parameter 2, the reverse of the insert above.
  sqlite3_stmt* update = raw.prepare("UPDATE t SET value = ? WHERE key = ?");
  int i = 0;
  for (auto _ : state) {
    std::string key = "key" + std::to_string(i++ % kStoredKeys);
    sqlite3_bind_text(update, 1, "other value", -1, SQLITE_STATIC);
    sqlite3_bind_text(update, 2, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    benchmark::DoNotOptimize(sqlite3_step(update));
    sqlite3_reset(update);
  }
  sqlite3_finalize(update);
  state.SetItemsProcessed(state.iterations());
  fs::remove_all(folder);
}

// Cycles through the keys stored beforehand, so the timing covers lookups that find their row and
// not the fallback value.
void KeyValueGetValue(benchmark::State& state) {
  std::string folder = FreshFolder("kv-get");
  SQLiteExtension::SQLite store(folder + "/data.db");
  for (int i = 0; i < kStoredKeys; ++i) store.SetValue("t", "key" + std::to_string(i), "small value");
  int i = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(store.GetValue("t", "key" + std::to_string(i++ % kStoredKeys), std::string()));
  state.SetItemsProcessed(state.iterations());
  store.CloseDB();
  fs::remove_all(folder);
}

void RawPreparedSelect(benchmark::State& state) {
  std::string folder = FreshFolder("kv-select");
  {
    SQLiteExtension::SQLite store(folder + "/data.db");
    for (int i = 0; i < kStoredKeys; ++i) store.SetValue("t", "key" + std::to_string(i), "small value");
  }
  RawDb raw(folder + "/data.db");
  sqlite3_stmt* select = raw.prepare("SELECT value FROM t WHERE key = ?");
  int i = 0;
  for (auto _ : state) {
    std::string key = "key" + std::to_string(i++ % kStoredKeys);
    sqlite3_bind_text(select, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    // The column's text is only valid until the statement is stepped or reset, so it is copied
    // into a string first. That also gives the peer a string to build for each lookup.
    if (sqlite3_step(select) == SQLITE_ROW)
      benchmark::DoNotOptimize(std::string(reinterpret_cast<const char*>(sqlite3_column_text(select, 0))));
    sqlite3_reset(select);
  }
  sqlite3_finalize(select);
  state.SetItemsProcessed(state.iterations());
  fs::remove_all(folder);
}

// ---- Bundles --------------------------------------------------------------------------------------

// mainapp/main.abx depending on three bundles, each holding a 256 KiB text asset and a small one.
struct BundleFolder {
  // Has to stay a member with an initializer: the folder then exists before the constructor body
  // writes into it.
  std::string root = FreshFolder("bundles");
  std::vector<std::string> files;
  BundleFolder() {
    // Each entry is a bundle name and its dependency list, one name per line. Only main.abx has
    // dependencies.
    std::vector<std::pair<std::string, std::string>> bundles = {
        {"dep1.abx", ""}, {"dep2.abx", ""}, {"dep3.abx", ""}, {"main.abx", "dep1.abx\ndep2.abx\ndep3.abx\n"}};
    for (auto& [name, deps] : bundles) {
      fs::path src = fs::path(root) / "src" / name;
      fs::create_directories(src);
      // The temporary stream closes at the end of the statement, so the 262,144 bytes are on disk
      // before PackBundle reads the folder.
      std::ofstream(src / "big.txt") << std::string(256 << 10, 'x');
      std::ofstream(src / "id.txt") << name;
      std::ofstream(src / "bundle.deps") << deps;
      std::string out = root + "/package/mainapp/" + name;
      (void)tools::PackBundle(src, out);
      files.push_back(out);
    }
    (void)tools::BuildManifest(root + "/package/mainapp", root + "/package/mainapp/mainapp");
  }
  ~BundleFolder() { fs::remove_all(root); }
};

// An engine whose package, store, cache and data paths all lie under the fixture's root. Declare
// it after the fixture, so that it is destroyed before the files are deleted.
struct BenchEngine {
  explicit BenchEngine(const std::string& root) : engine(std::make_unique<engine::ManualClock>()) {
    engine.application().paths().Set({.packageFolder = root + "/package",
                                      .persistentDataPath = root + "/store",
                                      .temporaryCachePath = root + "/cache",
                                      .dataFolder = root + "/data"});
  }
  engine::Engine engine;
};

void BundleFirstLoad(benchmark::State& state) {
  BundleFolder folder;
  BenchEngine bench(folder.root);
  auto* manager = sprout::AssetBundleManager::Instance();
  manager->debug = false;
  for (auto _ : state) {
    // Closes what the previous iteration opened, so that dependencies have to be opened again.
    // This runs inside the timed region.
    manager->DisposeAll();
    bool loaded = false;
    // The callback writes to a local by reference, so the iteration must not end before it has
    // run; the loop below sees to that.
    manager->LoadAsset("mainapp/main.abx", [&](auto) { loaded = true; });
    while (!loaded) bench.engine.Step();  // dependencies open one per frame
  }
}

// The dependencies stay open from an earlier load; only the bundle itself is opened again.
void BundleLoadWithOpenDependencies(benchmark::State& state) {
  BundleFolder folder;
  BenchEngine bench(folder.root);
  auto* manager = sprout::AssetBundleManager::Instance();
  manager->debug = false;
  for (auto _ : state) {
    manager->DisposeAsset("mainapp/main.abx");
    bool loaded = false;
    manager->LoadAsset("mainapp/main.abx", [&](auto) { loaded = true; });
    while (!loaded) bench.engine.Step();
  }
}

void BundleCachedLoad(benchmark::State& state) {
  BundleFolder folder;
  BenchEngine bench(folder.root);
  auto* manager = sprout::AssetBundleManager::Instance();
  manager->debug = false;
  bool loaded = false;
  manager->LoadAsset("mainapp/main.abx", [&](auto) { loaded = true; });
  while (!loaded) bench.engine.Step();
  for (auto _ : state) {
    sprout::AssetBundleManager::BundlePtr got;
    // The engine is not stepped in this loop, so only the call itself is timed. The callback has
    // to run before LoadAsset returns, since got dies with the iteration.
    manager->LoadAsset("mainapp/main.abx", [&](auto b) { got = b; });
    benchmark::DoNotOptimize(got);
  }
}

void LibzipOpenFourArchives(benchmark::State& state) {
  BundleFolder folder;
  for (auto _ : state) {
    for (const std::string& file : folder.files) {
      engine::Result<std::string> bytes = engine::ReadFileBytes(file);
      auto* copy = new std::vector<char>(bytes->begin(), bytes->end());
      zip_error_t error;
      zip_error_init(&error);
      // The 0 tells libzip not to free the buffer, so the copy stays ours and has to outlive the
      // archive that reads from it.
      zip_source_t* source = zip_source_buffer_create(copy->data(), copy->size(), 0, &error);
      zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
      benchmark::DoNotOptimize(archive);
      // Closing the archive also releases its source; only after that may the buffer be deleted.
      zip_close(archive);
      delete copy;
      zip_error_fini(&error);
    }
  }
}

// ---- Textures -------------------------------------------------------------------------------------

constexpr int kTextures = 1000;

// Encodes one 64x64 gradient and writes the same bytes under 1,000 names, so each file costs the
// same to decode while each path is distinct. The files lie in store/tex, where BenchEngine's
// persistent data path and the asset name tex/t0.png lead.
struct TextureFolder {
  std::string root = FreshFolder("textures");
  std::vector<std::string> files;
  TextureFolder() {
    auto texture = engine::Texture2D::Create(64, 64);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) texture->SetPixel(x, y, engine::Color{x / 64.0f, y / 64.0f, 0.5f, 1});
    std::vector<std::uint8_t> png = texture->EncodeToPNG();
    fs::create_directories(root + "/store/tex");
    for (int i = 0; i < kTextures; ++i) {
      std::string path = root + "/store/tex/t" + std::to_string(i) + ".png";
      std::ofstream(path, std::ios::binary)
          .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
      files.push_back(path);
    }
  }
  ~TextureFolder() { fs::remove_all(root); }
};

void ResManagerThousandTextures(benchmark::State& state) {
  TextureFolder folder;
  BenchEngine bench(folder.root);
  auto* manager = PimoUtils::ResManager::Instance();
  manager->debug = false;
  manager->maxLoadingCount = 20;
  for (auto _ : state) {
    state.PauseTiming();
    // Drops the textures of the previous iteration, so that they have to be loaded again.
    manager->DisposeAll(true);  // logs a line per asset: not part of loading
    state.ResumeTiming();
    // Both the success and the failure callback count, so a load that fails cannot leave the loop
    // below waiting forever.
    int answered = 0;
    for (int i = 0; i < kTextures; ++i)
      manager->LoadAsset(
          std::make_shared<PimoUtils::Asset>("tex/t" + std::to_string(i) + ".png",
                                             PimoUtils::AssetType::Texture2D,
                                             PimoUtils::AssetPath::PersistentData),
          [&](auto) { ++answered; }, [&](auto) { ++answered; });
    while (answered < kTextures) bench.engine.Step();
  }
  // Counts textures and not rounds, so the reported rate is textures per second, as in the stb
  // peer.
  state.SetItemsProcessed(state.iterations() * kTextures);
}

void StbDecodeThousandTextures(benchmark::State& state) {
  TextureFolder folder;
  for (auto _ : state) {
    for (const std::string& file : folder.files) {
      engine::Result<std::string> bytes = engine::ReadFileBytes(file);
      int w = 0, h = 0, n = 0;
      // The final 4 asks for RGBA whatever the file holds, so each image decodes to 64 * 64 * 4 =
      // 16,384 bytes; n only receives the file's own channel count.
      stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes->data()),
                                              static_cast<int>(bytes->size()), &w, &h, &n, 4);
      benchmark::DoNotOptimize(pixels);
      stbi_image_free(pixels);
    }
  }
  state.SetItemsProcessed(state.iterations() * kTextures);
}

}  // namespace

// Each pair is registered side by side so its results print next to each other. Without a unit the
// times are in nanoseconds, which suits the short operations.
BENCHMARK(KeyValueSetValue);
BENCHMARK(RawPreparedInsert);
BENCHMARK(KeyValueOverwrite);
BENCHMARK(RawPreparedUpdate);
BENCHMARK(KeyValueGetValue);
BENCHMARK(RawPreparedSelect);
BENCHMARK(BundleFirstLoad)->Unit(benchmark::kMicrosecond);
BENCHMARK(BundleLoadWithOpenDependencies)->Unit(benchmark::kMicrosecond);
BENCHMARK(BundleCachedLoad);
BENCHMARK(LibzipOpenFourArchives)->Unit(benchmark::kMicrosecond);
BENCHMARK(ResManagerThousandTextures)->Unit(benchmark::kMillisecond);
BENCHMARK(StbDecodeThousandTextures)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
