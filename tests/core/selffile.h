// Test fixtures for the payload: the program's own file as a temporary file
// of chosen bytes, and payloads of a settings record and archive records.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "core/installstate.h"

// Points SelfFile at a temporary file holding bytes; closed with the object.
struct SelfFileBytes {
  explicit SelfFileBytes(const std::string& bytes) {
    SelfFile = tmpfile();
    fwrite(bytes.data(), 1, bytes.size(), SelfFile);
    rewind(SelfFile);
  }
  ~SelfFileBytes() {
    fclose(SelfFile);
    SelfFile = nullptr;
  }
};

struct PackageArchive {
  int count;             // member count written into the record
  std::string archive;   // the archive's bytes
};

inline std::string ArchiveRecordText(int index, const PackageArchive& p) {
  return "TARVEN-ACE" + std::to_string(index) + std::to_string(p.count) + "-" +
         std::to_string(p.archive.size()) + ";";
}

// An image, the settings marker, fields (already joined, without the ';')
// and every package's record and archive in index order.
inline std::string PayloadFile(const std::string& fields, const std::vector<PackageArchive>& packages,
                               const std::string& image = "image bytes\x01\x02") {
  std::string file = image + "TARVEN-HEADER" + fields + ";";
  for (size_t k = 0; k < packages.size(); ++k) file += ArchiveRecordText((int)k, packages[k]) + packages[k].archive;
  return file;
}
