// Where the screenshot key's pictures go, and their names.
#include "window/screenshot_key.h"

#include <cstdio>
#include <string>

#include "core/engine.h"
#include "present/present.h"
#include "platform/files.h"
#include "platform/host.h"

namespace vt {
namespace {

// Makes `folder` and every missing folder above it; true when it is a folder afterwards.
bool MakeFolders(const std::string& folder) {
  if (folder.empty()) return false;
  for (size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1))
    if (GetFileKind(folder.substr(0, slash)) == FileKind::Missing) CreateFolder(folder.substr(0, slash));
  if (GetFileKind(folder) == FileKind::Missing) CreateFolder(folder);
  return GetFileKind(folder) == FileKind::Folder;
}

}  // namespace

bool SaveScreenshotToPictures(Engine& e) {
  const UserFolders folders = e.host->desktop().GetUserFolders();
  std::string dir = folders.pictures;
  if (!MakeFolders(dir)) {
    std::fprintf(stderr, "veltan: the pictures folder %s cannot be made; the screenshot goes into %s\n", dir.c_str(),
                 folders.home.c_str());
    dir = folders.home;
  }
  return WriteScreenshot(e, dir + "/veltan-" + std::to_string(e.host->clock().NowMs()) + ".png");
}

}  // namespace vt
