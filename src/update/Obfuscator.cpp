/*
 * Encodes and decodes content packages, and refreshes the release iOS project from the development
 * one. EncodeFile and DecodeFile share one path: read the whole file, Transform it in memory,
 * write the result under the other name, then delete the input. The directory walk applies
 * EncodeFile to the packages of both iOS projects, while DecodeFiles does the reverse for one
 * package in the content store on the device. The project helpers report trouble at most through
 * the log, so their callers get no result.
 */
#include "update/Obfuscator.h"

#include <filesystem>

#include "BuildSettings.h"
#include "engine/Engine.h"
#include "engine/core/AtomicFile.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "update/ContentStore.h"

namespace sprout {
namespace fs = std::filesystem;
using engine::Log;

namespace {

engine::Status WriteAll(const std::string& path, const std::string& bytes) {
  auto written = engine::WriteFileAtomically(path, bytes);
  if (written) return engine::Ok();
  Log::Error("####cannot write " + path + ": " + written.error());
  return engine::Fail("cannot write " + path + ": " + written.error());
}

bool EndsWith(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string ProjectDataFolder() { return engine::Engine::Require().application().paths().dataFolder(); }

// Deleting first keeps files that have left the source from lingering in the release. A missing
// source folder returns before that, so the release keeps its old copy.
void ReplaceFolder(const std::string& release, const std::string& source, const std::string& folder) {
  std::error_code ec;
  if (!fs::is_directory(source + folder, ec)) return;
  Obfuscator::DeleteFolder(release + folder);
  Obfuscator::CopyDirectory(source + folder, release + folder, true);
}

}  // namespace

std::uint8_t Obfuscator::encode_key() { return build_settings::kEncodeKey; }
std::string Obfuscator::encoded_file_suffix() { return build_settings::kEncodedFileSuffix; }

// The last name, ".zip", is a wildcard in EncodeDirectory and matches every file name with that
// ending; the others match exactly.
const std::vector<std::string>& Obfuscator::willEncodeFiles() {
  static const std::vector<std::string> names{"lua.zip", "mainapp.zip", "mainappraw.zip", ".zip"};
  return names;
}

std::string Obfuscator::iOSDataRawPath() { return ProjectDataFolder() + "/../proj.ios_mac/Data/Raw"; }
std::string Obfuscator::iOSDataRawPath_Release() {
  return ProjectDataFolder() + "/../Release/proj.ios_release/Data/Raw";
}

// XOR with the same key restores the input, so encoding and decoding share this: with a key of
// 0x0F, for example, 0x50 becomes 0x5F and then 0x50 again.
void Obfuscator::Transform(std::string& bytes) {
  const auto key = static_cast<char>(encode_key());
  for (char& b : bytes) b ^= key;
}

engine::Status Obfuscator::EncodeFile(const std::string& filepath) {
  Log::Info("####will encode file: " + filepath);
  auto bytes = engine::ReadFileBytes(filepath);
  if (!bytes) {
    Log::Error("####cannot read " + filepath);
    return engine::Fail(bytes.error());
  }
  Transform(*bytes);
  if (auto written = WriteAll(filepath + encoded_file_suffix(), *bytes); !written) return written;
  // The plain file is deleted only after the write has succeeded. If the deletion fails, the
  // result is an error although the encoded file exists, and both stay on disk.
  std::error_code ec;
  fs::remove(filepath, ec);
  if (ec) return engine::Fail("cannot delete " + filepath + ": " + ec.message());
  return engine::Ok();
}

engine::Status Obfuscator::DecodeFile(const std::string& filepath) {
  auto bytes = engine::ReadFileBytes(filepath);
  if (!bytes) return engine::Fail(bytes.error());
  Log::Info("####will decode file: " + filepath);
  Transform(*bytes);
  const std::string suffix = encoded_file_suffix();
  if (!EndsWith(filepath, suffix)) return engine::Fail(filepath + " does not end with the codec's suffix");
  if (auto written = WriteAll(filepath.substr(0, filepath.size() - suffix.size()), *bytes); !written)
    return written;
  std::error_code ec;
  fs::remove(filepath, ec);
  if (ec) return engine::Fail("cannot delete " + filepath + ": " + ec.message());
  return engine::Ok();
}

engine::Status Obfuscator::DecodeFiles(const std::string& filename) {
  if (engine::Engine::Require().application().platform != engine::RuntimePlatform::IPhone)
    return engine::Ok();
  std::string encodedName = filename + encoded_file_suffix();
  Log::Info("####encodedFilename: " + encodedName);
  std::string path = ContentStore::PersistentRoot() + "/" + encodedName;
  std::error_code ec;
  // A successful decode deletes the encoded file, so a repeated call ends here with Ok.
  if (!fs::exists(path, ec)) return engine::Ok();
  Log::Info("####encodedFilePath: " + path);
  return DecodeFile(path);
}

void Obfuscator::EncodeDirectory() {
  EncodeDirectory(iOSDataRawPath(), willEncodeFiles());
  EncodeDirectory(iOSDataRawPath_Release(), willEncodeFiles());
}

void Obfuscator::EncodeDirectory(const std::string& dirPath, const std::vector<std::string>& names) {
  std::error_code ec;
  if (!fs::is_directory(dirPath, ec)) return;
  // Entries are collected before any is encoded, because EncodeFile creates and deletes files in
  // this very folder, and whether a running directory iterator sees such changes is unspecified.
  std::vector<fs::path> files, folders;
  for (auto& entry : fs::directory_iterator(dirPath, ec)) {
    if (entry.is_directory(ec))
      folders.push_back(entry.path());
    else if (entry.is_regular_file(ec))
      files.push_back(entry.path());
  }
  for (auto& file : files) {
    std::string name = file.filename().string();
    for (auto& wanted : names)
      if (name == wanted || (wanted == ".zip" && EndsWith(name, ".zip"))) {
        if (auto encoded = EncodeFile(file.string()); !encoded) Log::Error("####" + encoded.error());
        // "lua.zip" matches both its own name and ".zip"; without the break a second EncodeFile
        // would look for a file the first has just deleted.
        break;
      }
  }
  for (auto& folder : folders) EncodeDirectory(folder.string(), names);
}

void Obfuscator::CopyToReleaseProject() {
  const std::string source = ProjectDataFolder() + "/../proj.ios_mac";
  const std::string release = ProjectDataFolder() + "/../Release/proj.ios_release";
  std::error_code ec;
  if (!fs::is_directory(release, ec)) return;
  if (fs::is_directory(source + "/Data", ec)) {
    DeleteFolder(release + "/Data");
    CopyDirectory(source + "/Data", release + "/Data", true);
    Log::Info("MyBuildPostProcess>>>>>>>>>>1. Replaced Release 'Data'");
  }
  const std::string releaseRaw = release + "/Data/Raw";
  const std::string sourceRaw = source + "/Data/Raw";
  // The copy of Data above brings along the unpacked folders under Raw, so they are removed after
  // it, not before.
  for (const char* folder : {"/lua", "/mainapp", "/mainappraw"}) DeleteFolder(releaseRaw + folder);
  for (const char* file : {"/lua.zip", "/mainapp.zip", "/mainappraw.zip", "/mainapp.txt"})
    fs::remove(releaseRaw + file, ec);
  fs::create_directories(releaseRaw, ec);
  for (const char* file : {"/lua.zip", "/mainapp.zip", "/mainappraw.zip", "/mainapp.txt"})
    if (fs::is_regular_file(sourceRaw + file, ec))
      fs::copy_file(sourceRaw + file, releaseRaw + file, fs::copy_options::overwrite_existing, ec);
  Log::Info("MyBuildPostProcess>>>>>>>>>>2. Replaced Release 'Raw' Zip");
  const std::pair<const char*, const char*> folders[] = {{"/Classes", "Native"},
                                                         {"/Plugins", "Plugins"},
                                                         {"/Libraries", "Libraries"},
                                                         {"/Packages", "Packages"}};
  int step = 3;
  for (auto& [folder, label] : folders) {
    ReplaceFolder(release, source, folder);
    Log::Info(fmt::format("MyBuildPostProcess>>>>>>>>>>{}. Replaced Release '{}'", step++, label));
  }
}

// Merges into dest: existing files are overwritten, files found only there stay, and a file that
// fails to copy is logged while the rest go on.
void Obfuscator::CopyDirectory(const std::string& source, const std::string& dest, bool copySubDirs) {
  std::error_code ec;
  if (!fs::is_directory(source, ec)) return;
  fs::create_directories(dest, ec);
  // Of the manifests, only the one named after the folder itself is kept: copying "out/mainapp"
  // takes "mainapp.manifest" and skips "ui.manifest". A source ending in a slash would have an
  // empty file name here, so pass it without one.
  const std::string parentManifest = fs::path(source).filename().string() + ".manifest";
  for (auto& entry : fs::directory_iterator(source, ec)) {
    std::string name = entry.path().filename().string();
    if (entry.is_directory(ec)) {
      if (copySubDirs) CopyDirectory(entry.path().string(), (fs::path(dest) / name).string(), true);
      continue;
    }
    if (EndsWith(name, ".meta")) continue;
    if (EndsWith(name, ".manifest") && name != parentManifest) continue;
    fs::copy_file(entry.path(), fs::path(dest) / name, fs::copy_options::overwrite_existing, ec);
    if (ec) Log::Error("####cannot copy " + entry.path().string() + ": " + ec.message());
  }
}

void Obfuscator::DeleteFolder(const std::string& dir) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return;
  std::vector<fs::path> folders;
  for (auto& entry : fs::directory_iterator(dir, ec)) {
    // is_directory follows links, so without the second test a link to a folder would have its
    // target emptied; here only the link is removed.
    if (entry.is_directory(ec) && !entry.is_symlink(ec))
      folders.push_back(entry.path());
    else
      fs::remove(entry.path(), ec);
  }
  for (auto& folder : folders) DeleteFolder(folder.string());
  // Succeeds only on an empty folder, which is why the contents go first.
  fs::remove(dir, ec);
}

}  // namespace sprout
