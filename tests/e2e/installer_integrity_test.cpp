// The installer's look at its own file before the first file is written: an
// installer made with the extension record and bound pictures, whole, with
// a byte changed in each of its parts, cut short, or with bytes behind it.
#include "tests/builder/samplefields.h"
#include "builder/installer.h"
#include "builder/payloadcheck.h"
#include "builder/picture.h"
#include "platform/emu.h"
#include "tests/e2e/harness.h"

namespace {

// The member count comes from the list itself, so record and archive agree, and a damage test
// fails only for the damage it makes.
InstallerPackage Package(const std::string& name, const std::vector<StoredMember>& members) {
  InstallerPackage package;
  package.name = name;
  std::string archive = StoredAceArchive(members);
  package.archive.assign(archive.begin(), archive.end());
  package.memberCount = static_cast<int32_t>(members.size());
  return package;
}

std::vector<unsigned char> Splash() {
  IndexedPicture splash;
  splash.width = 4;
  splash.height = 2;
  splash.palette.assign(768, 7);
  // One entry for each pixel: 4 wide by 2 high makes 8.
  splash.pixels.assign(8, 1);
  return BoundPicturesBytes(&splash, nullptr);
}

// The payload as the builder makes it: settings, records and archives, the
// extension record, the pictures.
struct MadePayload {
  std::string bytes;
  // Offsets into bytes, not into the finished installer, where Install puts the stub in front.
  size_t settingsAt, secondPackageAt, extensionAt, picturesAt;
};

// The extension record stands before the pictures but is computed from them and from the bytes
// ahead of it, so image and pictures must both be ready first. The image is built from an empty
// stub, which makes its first byte the first of the payload.
MadePayload MakePayload() {
  std::vector<InstallerPackage> packages = {Package("Base", SampleMembers()),
                                            Package("Extras", {{"extra.txt", std::string(500, 'e')}})};
  std::vector<unsigned char> image = BuildInstallerImage({}, SampleInstallerFields("C:\\APPS\\SAMPLE"), packages);
  PayloadCheck check = StartPayloadCheck(0, SampleInstallerFields("C:\\APPS\\SAMPLE"), packages);
  // The check has to take in the whole image before the record is asked for.
  TakePayloadBytes(check, image.data(), image.size());
  std::vector<unsigned char> pictures = Splash();
  std::string extension = ExtensionRecordFor(check, pictures);
  MadePayload made;
  made.bytes = std::string(image.begin(), image.end());
  made.settingsAt = 0;
  // Package indexes count from 0, so the 1 marks the record of the second package.
  made.secondPackageAt = made.bytes.find("TARVEN-ACE1");
  made.extensionAt = made.bytes.size();
  made.bytes += extension;
  made.picturesAt = made.bytes.size();
  made.bytes += std::string(pictures.begin(), pictures.end());
  return made;
}

// Inverting the lowest bit is sure to change the byte, 'x' to 'y' for instance, and keeps the
// length, so the other offsets still hold. at must lie inside bytes.
std::string Flipped(std::string bytes, size_t at) {
  bytes[at] = static_cast<char>(bytes[at] ^ 0x01);
  return bytes;
}

// Differs from ChooseDefaults in selecting entries 0 and 1, so that both packages are installed
// and damage in the second one matters.
const std::vector<std::string> ChooseBoth = {
    "press 256 260", "select 305 306 0 1", "press 305 313", "cursor 311 312 0", "press 311 313", "press 300 304",
};

class InstallerIntegrity : public InstallerTest {};

TEST_F(InstallerIntegrity, WholeInstallersInstallWithAndWithoutTheExtension) {
  MadePayload made = MakePayload();
  struct Case {
    const char* what;
    std::string payload;
  } cases[] = {
      {"with the extension and pictures", made.bytes},
      // As installers were made before the extension record: only the
      // chain is checked.
      {"pictures without the extension", made.bytes.substr(0, made.extensionAt) + made.bytes.substr(made.picturesAt)},
  };
  for (const Case& c : cases) {
    // Each case starts on a new system; files left by the case before could otherwise pass for its
    // own.
    std::filesystem::remove_all(system);
    ASSERT_EQ(EmuInitSystem(system.c_str(), 'C'), 1);
    EmuUseSystem(system.c_str());
    // The script has no answer step, as a whole installer is expected to show no box.
    RunResult run = Install(c.payload, Steps(ChooseBoth, {"press 256 260", "press 256 260"}));

    EXPECT_EQ(run.exitCode, 0) << c.what << "\n" << run.transcript;
    EXPECT_TRUE(Lines(run.transcript, "msgbox-open ").empty()) << c.what << "\n" << run.transcript;
    EXPECT_EQ(Read("C:\\APPS\\SAMPLE\\extra.txt"), std::string(500, 'e')) << c.what;
    EXPECT_EQ(Lines(run.transcript, "text 256 263 Checking the installer...").size(), 1u) << c.what;
  }
}

TEST_F(InstallerIntegrity, DamageIsFoundBeforeAnythingIsWritten) {
  MadePayload made = MakePayload();
  // The members are stored uncompressed, so their contents can be searched for in the payload. Ten
  // bytes further on lies well inside the data, clear of the archive's headers.
  size_t firstData = made.bytes.find(std::string(3000, 'x')) + 10;
  size_t secondData = made.bytes.find(std::string(500, 'e')) + 10;
  struct Case {
    const char* what;
    std::string payload;
    // The words expected in the box's brackets, with packages counted from 1. The kind of damage
    // decides them: a flipped digit behind "check=" still leaves a record to blame, while a
    // flipped tag leaves nothing recognised, and the same bytes are reported as lying behind the
    // end.
    const char* part;
  } cases[] = {
      {"a byte of the settings", Flipped(made.bytes, made.bytes.find("1.0") + 2), "settings"},
      {"a byte of the first package", Flipped(made.bytes, firstData), "package 1"},
      {"a byte of the second package", Flipped(made.bytes, secondData), "package 2"},
      {"a byte of the second package's record", Flipped(made.bytes, made.secondPackageAt + 3), "package 2"},
      {"a byte of the pictures", Flipped(made.bytes, made.picturesAt + 20), "pictures"},
      {"a digit of the whole check", Flipped(made.bytes, made.bytes.find("check=") + 7), "extension record"},
      {"the extension's tag", Flipped(made.bytes, made.extensionAt + 1), "bytes behind its end"},
      {"cut inside the pictures", made.bytes.substr(0, made.picturesAt + 30), "cut short"},
      {"cut inside the extension", made.bytes.substr(0, made.extensionAt + 30), "extension record"},
      {"cut inside the second archive", made.bytes.substr(0, secondData), "cut short"},
      {"bytes behind the pictures", made.bytes + "junk", "bytes behind its end"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(system);
    ASSERT_EQ(EmuInitSystem(system.c_str(), 'C'), 1);
    EmuUseSystem(system.c_str());
    // The ok closes the damage box, and the last press leaves the page that says the installation
    // was stopped.
    RunResult run = Install(c.payload, Steps(ChooseBoth, {"press 256 260", "answer ok", "press 256 260"}));

    EXPECT_EQ(run.exitCode, 8) << c.what << "\n" << run.transcript;
    std::vector<std::string> boxes = Lines(run.transcript, "msgbox-open ");
    std::vector<std::string> expected = {"msgbox-open 0x5040 \"Sample Installer\" \"The installer file is damaged (" +
                                         std::string(c.part) + "). Obtain it again.\""};
    // Comparing whole lists also demands that this is the only box: one fault must not be reported
    // under two names.
    EXPECT_EQ(boxes, expected) << c.what;
    // Neither log nor destination may exist, which shows that the check ran ahead of the first
    // write.
    EXPECT_FALSE(Exists(LogFilePath)) << c.what;
    EXPECT_FALSE(Exists("C:\\APPS")) << c.what;
    EXPECT_EQ(LastLine(run.transcript, "text 256 263 "),
              "text 256 263 The installation was stopped before any file was copied, press Finish to close Install.")
        << c.what;
  }
}

}  // namespace
