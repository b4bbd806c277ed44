// The settings fields of the sample product that the installer-file tests
// build their payloads from.
#pragma once

#include <string>

#include "builder/installer.h"

inline InstallerFields SampleInstallerFields(const std::string& destination = "C:\\SAMPLE") {
  InstallerFields fields;
  fields.product = "Sample";
  fields.version = "1.0";
  fields.title = "Sample Installer";
  fields.destination = destination;
  return fields;
}
