// The game file: read from real files in a temporary folder, applied to the
// settings, and rewritten with the 30 keys in their order.
#include <QFileInfo>
#include <functional>
#include <utility>

#include "formats_fixture.h"
#include "file_size_limit.h"
#include "gamefile.h"
#include "odometer.h"
#include "open_fifo.h"
#include "ramfile.h"

#include <sys/stat.h>

namespace {

using GameFile = AppFiles;

// A read-back case: a label for the trace, the bytes written as the game file, and checks on the
// names LoadGameFile filled in.
struct TGameFileCase {
  const char* what;
  std::string file;
  std::function<void(const TGameFileNames&)> expect;
};

}  // namespace

TEST_F(GameFile, FixtureFilesApplyTheirSettings) {
  // 5 + 249 + 8 = 262. The SPEED=77 inside the DIP1 value must stay part of the label, so SPEED
  // keeps its start value 100.
  const std::string longLabel = "DIP1=" + std::string(249, 'q') + "SPEED=77";  // 262 characters
  const std::vector<TGameFileCase> cases = {
      {"lower-case keys and values are upper-cased", "speed=250\nprog1=game.p1\ndip2=Coin Lock\n",
       [](const TGameFileNames& n) {
         EXPECT_EQ(InputPorts[15], 250);
         EXPECT_EQ(n.Prog1, "GAME.P1");
         EXPECT_EQ(DipLabels[1], "COIN LOCK");
       }},
      {"a blank before '=' makes another key; one after it is skipped by numbers",
       "SPEED = 50\r\nPCKEY= 7\r\nSOUND= X.SND\r\n",
       [](const TGameFileNames& n) {
         // "SPEED " with its blank is an unknown key, so 100 stays. PCKEY's number reading skips
         // the blank, but SOUND keeps it in the name.
         EXPECT_EQ(InputPorts[15], 100);
         EXPECT_EQ(InputPorts[12], 7);
         EXPECT_EQ(n.Sound, " X.SND");
       }},
      {"bare keys apply the empty value", "PROG1=X.P1\nSPEED=5\nCOIN=PARALLEL\nDIP3=A\nPROG1\nSPEED\nCOIN\nDIP3\n",
       [](const TGameFileNames& n) {
         EXPECT_EQ(n.Prog1, "");
         // A bare SPEED reads as 0. A bare COIN gives mechanism 2 and coin byte 0xDF, the same as
         // any value other than PARALLEL.
         EXPECT_EQ(InputPorts[15], 0);
         EXPECT_EQ(InputPorts[14], 2);
         EXPECT_EQ(InputPorts[9], 0xDF);
         EXPECT_EQ(DipLabels[2], "");
       }},
      {"further '=' belong to the value", "PROG1=A=B\r\nDIP8==X=\r\n",
       [](const TGameFileNames& n) {
         EXPECT_EQ(n.Prog1, "A=B");
         EXPECT_EQ(DipLabels[7], "=X=");
       }},
      {"a leading '=' sets nothing", "=PROG1\n=SPEED=5\n=\n\nPCKEY=3\n",
       [](const TGameFileNames& n) {
         // Lines with nothing before the first '=' set neither PROG1 nor SPEED.
         EXPECT_EQ(n.Prog1, "");
         EXPECT_EQ(InputPorts[15], 100);
       }},
      {"a long line is read whole", longLabel + "\r\nPROG2=" + std::string(300, 'p') + "\r\n",
       [](const TGameFileNames& n) {
         // PROG2 keeps all 300 characters, upper-cased.
         EXPECT_EQ(InputPorts[15], 100);
         EXPECT_EQ(DipLabels[0], QString(249, 'Q') + "SPEED=77");
         EXPECT_EQ(n.Prog2, QString(300, 'P'));
       }},
      {"the last line needs no line end", "SPEED=42\r\nLAYOUT=last.lay",
       [](const TGameFileNames& n) {
         EXPECT_EQ(InputPorts[15], 42);
         EXPECT_EQ(n.Layout, "LAST.LAY");
       }},
      {"unknown keys are ignored; the later line wins",
       "FOO=1\nSPEEDY=3\nSPEED=1\nspeed=2\nMTR=4\nHOPPER=9\nHOPPER4=1\nDIP9=X\n",
       [](const TGameFileNames&) {
         // SPEEDY is not SPEED. Of SPEED=1 and speed=2, the later line sets 2.
         EXPECT_EQ(InputPorts[15], 2);
         // MTR, HOPPER, HOPPER4 and DIP9 name no slot, so the meter numbers, the first hopper and
         // every label keep their start values.
         for (int i = 0; i < kMeterCount; ++i) EXPECT_EQ(MeterNumbers[i], i);
         EXPECT_EQ(HopperFitted[0], 1);
         for (const QString& label : DipLabels) EXPECT_EQ(label, "");
       }},
      {"numbers: white space, sign, digits up to the first other character",
       "PCKEY=\t-12X\nSPKEY=+33\nDIPS=abc\nMTR1=4\nMTR5=0\nHOPPER2=1\nHOPPER1=0\nHOPPER3=-1\n",
       [](const TGameFileNames&) {
         // PCKEY skips the tab, keeps the minus sign and stops at X. DIPS=abc has no digits and
         // gives 0.
         EXPECT_EQ(InputPorts[12], -12);
         EXPECT_EQ(InputPorts[11], 33);
         EXPECT_EQ(InputPorts[13], 0);
         EXPECT_EQ(MeterNumbers[0], 4);
         EXPECT_EQ(MeterNumbers[4], 0);
         // HOPPER1=0 replaces the start value 1, and HOPPER3 takes -1 as it stands.
         EXPECT_EQ(HopperFitted[0], 0);
         EXPECT_EQ(HopperFitted[1], 1);
         EXPECT_EQ(HopperFitted[2], -1);
       }},
      {"meter readings are unsigned 32-bit", "MTRCI=-1294967296\nMTRCO=12\nMTRTI=4294967295\nMTRTO=7\nMTRRF=\n",
       [](const TGameFileNames&) {
         // -1294967296 wraps to -1294967296 + 4294967296 = 3000000000. 4294967295 fits unchanged,
         // and an empty value gives 0.
         EXPECT_EQ(MeterReadings[0], 3000000000u);
         EXPECT_EQ(MeterReadings[1], 12u);
         EXPECT_EQ(MeterReadings[2], 4294967295u);
         EXPECT_EQ(MeterReadings[3], 7u);
         EXPECT_EQ(MeterReadings[4], 0u);
       }},
      {"a line ends at a NUL byte", std::string("PROG1=A.P1\0.EXE\nSPEED=9\n", 24),
       [](const TGameFileNames& n) {
         // The explicit length of 24 keeps the NUL and ".EXE" in the string. Reading stops at the
         // NUL, so Prog1 is A.P1 and the next line still sets SPEED.
         EXPECT_EQ(n.Prog1, "A.P1");
         EXPECT_EQ(InputPorts[15], 9);
       }},
      {"8-bit text", "DIP1=caf\xe9 \x80\n",
       [](const TGameFileNames&) { EXPECT_EQ(DipLabels[0], QString::fromUtf8("CAF\u00e9 \u20ac")); }},
      // A byte-order mark (some editors put one before the first line) is no
      // part of the first key.
      {"a byte-order mark before PROG1", "\xEF\xBB\xBFPROG1=DEMO.P1\r\nSPEED=77\r\n",
       [](const TGameFileNames& n) {
         // The three marker bytes are dropped, so the first key reads as PROG1 and not as a
         // longer, unknown key.
         EXPECT_EQ(n.Prog1, "DEMO.P1");
         EXPECT_EQ(InputPorts[15], 77);
       }},
      {"a byte-order mark before SPEED", "\xEF\xBB\xBFspeed=250\nDIP1=\xEF\xBB\xBF\n",
       [](const TGameFileNames&) {
         EXPECT_EQ(InputPorts[15], 250);
         // Each of the three bytes becomes one character of the label.
         EXPECT_EQ(DipLabels[0], QString::fromUtf8("\u00ef\u00bb\u00bf"));  // only the file's first bytes are a mark
       }},
      {"CR alone ends a line", "PROG1=DEMO.P1\rSPEED=77\rDIP1=A\r\rLAYOUT=D.LAY",
       [](const TGameFileNames& n) {
         EXPECT_EQ(n.Prog1, "DEMO.P1");
         EXPECT_EQ(InputPorts[15], 77);
         // The CR CR pair makes an empty line, which sets nothing; LAYOUT after it still reads.
         EXPECT_EQ(DipLabels[0], "A");
         EXPECT_EQ(n.Layout, "D.LAY");
       }},
  };
  for (const TGameFileCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from the start values, so an expectation of 100 for InputPorts[15] means
    // the case left SPEED alone.
    ResetSettings();
    WriteFile("game.qor", c.file);
    // Filled with "old", so an expected empty or new name proves the file set it.
    TGameFileNames names{"old", "old", "old", "old"};
    ASSERT_TRUE(LoadGameFile(Path("game.qor"), names));
    c.expect(names);
  }
}

TEST_F(GameFile, EveryCoinValue) {
  // mechanism is the expected InputPorts[14], and coinByte the expected InputPorts[9].
  struct {
    const char* line;
    int32_t mechanism, coinByte;
  } const cases[] = {
      {"COIN=parallel\n", 1, 0xFF}, {"COIN=PARALLEL", 1, 0xFF}, {"COIN=BINARY\n", 2, 0xDF},
      {"COIN=X\n", 2, 0xDF},        {"COIN\n", 2, 0xDF},       {"COIN=\n", 2, 0xDF},
      {"COIN=PARALLEL \n", 2, 0xDF}, {"SPEED=1\n", 2, 0x00},  // absent: the start values stay
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    ResetSettings();
    WriteFile("g.qor", c.line);
    TGameFileNames names;
    ASSERT_TRUE(LoadGameFile(Path("g.qor"), names));
    // Only the exact value PARALLEL, in either case, gives 1 and 0xFF. A trailing blank, another
    // word or an empty value gives 2 and 0xDF.
    EXPECT_EQ(InputPorts[14], c.mechanism);
    EXPECT_EQ(InputPorts[9], c.coinByte);
    // The rewrite names mechanism 1 PARALLEL and every other value here BINARY.
    EXPECT_NE(GameFileText().find(c.mechanism == 1 ? "\r\nCOIN=PARALLEL\r\n" : "\r\nCOIN=BINARY\r\n"),
              std::string::npos);
  }
}

TEST_F(GameFile, AFileThatCannotBeOpenedChangesNothing) {
  TGameFileNames names{"keep", "", "", ""};
  const TOpenFifo fifo(Path("pipe.qor"));
  // The open fifo must exist at pipe.qor before the load is tried there.
  ASSERT_TRUE(fifo.IsOpen());
  EXPECT_FALSE(LoadGameFile(Path("missing.qor"), names));
  EXPECT_FALSE(LoadGameFile(dir_.path(), names));  // a folder
  EXPECT_FALSE(LoadGameFile(Path("pipe.qor"), names));
  // A failed load leaves the names, the settings and GameFileLoaded unchanged, and shows no
  // message.
  EXPECT_EQ(names.Prog1, "keep");
  EXPECT_EQ(InputPorts[15], 100);
  EXPECT_FALSE(GameFileLoaded);
  EXPECT_TRUE(shown.empty());
}

TEST_F(GameFile, RewriteHasThe30KeysInOrder) {
  // Every key, in another order and case, with a key the table does not know.
  WriteFile("GAME.QOR",
            "hopper3=1\nhopper2=1\nhopper1=0\nmtrrf=5\nmtrto=4\nmtrti=3\nmtrco=2\nmtrci=-1\nmtr5=0\nmtr4=1\n"
            "mtr3=2\nmtr2=3\nmtr1=4\ndip8=Eight\ndip7=\ndip6=6\ndip5=5\ndip4=4\ndip3=3\ndip2=2\ndip1=Coin Lock\n"
            "dips=254\nspkey=82\npckey=3\nspeed=250\ncoin=parallel\nlayout=c:\\games\\fruit.lay\nsound=\\fruit.snd\n"
            "prog2=fruit.p2\nprog1=roms\\fruit.p1\nextra=lost\n");
  TGameFileNames names;
  ASSERT_TRUE(LoadGameFile(Path("GAME.QOR"), names));
  // The names are recorded as each loader would record them.
  Prog1FileName = names.Prog1;
  Prog2FileName = names.Prog2;
  SoundFileName = names.Sound.toStdString();
  LayoutFileName = names.Layout;
  SaveGameFile(Path("GAME.QOR"));
  // One CRLF-ended line per key, in a fixed order whatever the input order: four names, COIN,
  // SPEED, PCKEY, SPKEY, DIPS, eight labels, five meter numbers, five readings and three hoppers.
  // Values are upper-cased, mtrci=-1 comes back as -1, and extra=lost is dropped.
  EXPECT_EQ(ReadFile("GAME.QOR"),
            "PROG1=ROMS\\FRUIT.P1\r\nPROG2=FRUIT.P2\r\nSOUND=\\FRUIT.SND\r\nLAYOUT=C:\\GAMES\\FRUIT.LAY\r\n"
            "COIN=PARALLEL\r\n"
            "SPEED=250\r\nPCKEY=3\r\nSPKEY=82\r\nDIPS=254\r\nDIP1=COIN LOCK\r\nDIP2=2\r\nDIP3=3\r\nDIP4=4\r\n"
            "DIP5=5\r\nDIP6=6\r\nDIP7=\r\nDIP8=EIGHT\r\nMTR1=4\r\nMTR2=3\r\nMTR3=2\r\nMTR4=1\r\nMTR5=0\r\n"
            "MTRCI=-1\r\nMTRCO=2\r\nMTRTI=3\r\nMTRTO=4\r\nMTRRF=5\r\nHOPPER1=0\r\nHOPPER2=1\r\nHOPPER3=1\r\n");
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(Entries(), QStringList{"GAME.QOR"});  // no temporary file left behind
}

TEST_F(GameFile, MarkedAndCrOnlyFilesAreRewrittenWithEveryValue) {
  for (const char* text : {"\xEF\xBB\xBFPROG1=DEMO.P1\r\nSPEED=77\r\n", "PROG1=DEMO.P1\rSPEED=77\r"}) {
    SCOPED_TRACE(text);
    ResetSettings();
    WriteFile("g.qor", text);
    TGameFileNames names;
    ASSERT_TRUE(LoadGameFile(Path("g.qor"), names));
    SaveGameFile(Path("g.qor"));
    const std::string written = ReadFile("g.qor");
    EXPECT_EQ(FileStart("g.qor", "PROG1=DEMO.P1\r\n"), "PROG1=DEMO.P1\r\n");  // and no mark before it
    EXPECT_NE(written.find("\r\nSPEED=77\r\n"), std::string::npos) << written;
    // Thirty line feeds mean each of the 30 keys was written once, whether the input began with a
    // mark or ended its lines with CR only.
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 30);
  }
}

TEST_F(GameFile, AFileWithoutSettingsIsRewrittenWithTheStartValues) {
  WriteFile("g.qor", "");
  TGameFileNames names;
  ASSERT_TRUE(LoadGameFile(Path("g.qor"), names));
  SaveGameFile(Path("g.qor"));
  // An empty file still loads, and the rewrite holds every key with the start values from
  // ResetSettings.
  EXPECT_EQ(ReadFile("g.qor"),
            "PROG1=\r\nPROG2=\r\nSOUND=\r\nLAYOUT=\r\nCOIN=BINARY\r\nSPEED=100\r\nPCKEY=9\r\nSPKEY=57\r\n"
            "DIPS=255\r\nDIP1=\r\nDIP2=\r\nDIP3=\r\nDIP4=\r\nDIP5=\r\nDIP6=\r\nDIP7=\r\nDIP8=\r\nMTR1=0\r\n"
            "MTR2=1\r\nMTR3=2\r\nMTR4=3\r\nMTR5=4\r\nMTRCI=0\r\nMTRCO=0\r\nMTRTI=0\r\nMTRTO=0\r\nMTRRF=0\r\n"
            "HOPPER1=1\r\nHOPPER2=0\r\nHOPPER3=0\r\n");
}

TEST_F(GameFile, NamesAreWrittenBackAsTheGameFileHeldThem) {
  // Whatever this run loaded, and under whatever name, the rewrite names the
  // files the game file named: folders stay, and a name the game file did not
  // hold is not written.
  struct {
    const char* recorded;
    const char* held;
    const char* written;
  } const cases[] = {
      {"C:\\ROMS\\GAME.P1", "C:\\ROMS\\GAME.P1", "C:\\ROMS\\GAME.P1"},
      {"ROMS\\GAME.P1", "ROMS\\GAME.P1", "ROMS\\GAME.P1"},
      {"\\GAME.P1", "\\GAME.P1", "\\GAME.P1"},
      {"ROMS/GAME.P1", "ROMS/GAME.P1", "ROMS/GAME.P1"},
      {"", "ROMS\\MISSING.P1", "ROMS\\MISSING.P1"},
      {"GAME.P1", "GAME.P1 ", "GAME.P1 "},
      {"FIRST.P1", "", ""},  // recorded by an earlier game of the run
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.held);
    // The recorded names differ from the held ones, which shows that the rewrite takes its names
    // from GameFileNames.
    Prog1FileName = c.recorded;
    LayoutFileName = c.recorded;
    GameFileNames.Prog1 = GameFileNames.Layout = c.held;
    const std::string text = GameFileText();
    // PROG1 is the first line, so the text up to the first CRLF is its whole entry. A trailing
    // blank in the held name is written too.
    EXPECT_EQ(text.substr(0, text.find("\r\n")), std::string("PROG1=") + c.written);
    // LAYOUT must sit between two line ends, so the match covers its whole value.
    EXPECT_NE(text.find(std::string("\r\nLAYOUT=") + c.written + "\r\n"), std::string::npos);
  }
}

TEST_F(GameFile, NamesOfFilesNotLoadedSurviveTheRewrite) {
  WriteFile("g.qor", "PROG1=GAME.P1\r\nPROG2=GAME.P2\r\nSOUND=GAME.SND\r\nLAYOUT=GAME.LAY\r\n");
  TGameFileNames names;
  ASSERT_TRUE(LoadGameFile(Path("g.qor"), names));
  LayoutFileName = "GAME.LAY";  // only the layout was loaded
  SaveGameFile(Path("g.qor"));
  const std::string kept = "PROG1=GAME.P1\r\nPROG2=GAME.P2\r\nSOUND=GAME.SND\r\nLAYOUT=GAME.LAY\r\n";
  // Prog1, Prog2 and Sound were never recorded here, yet all four names come back as the game file
  // held them.
  EXPECT_EQ(FileStart("g.qor", kept), kept);
}

TEST_F(GameFile, MeterReadingsGoThroughTheMonitorsOdometers) {
  TOdometer cashIn, refill;
  cashIn.SetDigitCount(10);
  refill.SetDigitCount(10);
  // Slots 0 and 4 take MTRCI and MTRRF, as the order MTRCI to MTRRF in the rewrite shows.
  MeterOdometers[0] = &cashIn;
  MeterOdometers[4] = &refill;
  WriteFile("g.qor", "MTRCI=1234\nMTRCO=55\nMTRRF=99\n");
  TGameFileNames names;
  ASSERT_TRUE(LoadGameFile(Path("g.qor"), names));
  // When a slot has an odometer, the loaded reading is put into it.
  EXPECT_EQ(cashIn.Value(), 1234u);
  EXPECT_EQ(refill.Value(), 99u);
  EXPECT_EQ(MeterReadings[1], 55u);  // no odometer: kept for the rewrite
  cashIn.SetValue(2000);             // the run counts on the odometer
  const std::string text = GameFileText();
  // The rewrite reads each odometer's current value, so 2000 replaces the loaded 1234. Slots
  // without an odometer write MeterReadings.
  EXPECT_NE(text.find("MTRCI=2000\r\nMTRCO=55\r\nMTRTI=0\r\nMTRTO=0\r\nMTRRF=99\r\n"), std::string::npos);
  // The odometers are locals that are destroyed when the test ends, so the global array must not
  // keep pointers to them.
  std::fill(std::begin(MeterOdometers), std::end(MeterOdometers), nullptr);
}

TEST_F(GameFile, AGameFileThatCouldNotBeReadIsNeverRewritten) {
  WriteFile("first.qor", "SPEED=7\n");
  TGameFileNames names;
  ASSERT_TRUE(LoadGameFile(Path("first.qor"), names));
  // A later game file that cannot be read keeps its own contents (here: none).
  ASSERT_FALSE(LoadGameFile(Path("second.qor"), names));
  // After the failed second load, saving to that path writes nothing and shows no message, even
  // though the first load succeeded.
  SaveGameFile(Path("second.qor"));
  EXPECT_FALSE(QFileInfo::exists(Path("second.qor")));
  EXPECT_TRUE(shown.empty());
}

TEST_F(GameFile, AGameFileThatCannotBeWrittenSaysSo) {
  WriteFile("g.qor", "SPEED=7\n");
  TGameFileNames names;
  ASSERT_TRUE(LoadGameFile(Path("g.qor"), names));
  const QString path = Path("no folder/g.qor");
  SaveGameFile(path);
  // The missing folder makes the create fail. The adjacent literals join into one text, the
  // caption is the application title set in SetUp, and the icon is None.
  EXPECT_EQ(shown, (std::vector<TMessageBoxRequest>{{"EFCreateError" "Cannot create file " + path, kTitle, TMsgIcon::None}}));
}

TEST_F(GameFile, AFailedWriteLeavesTheOldFileWhole) {
  const std::string old = "PROG1=GAME.P1\r\nSPEED=7\r\n" + std::string(200, ';') + "\r\n";
  WriteFile("g.qor", old);
  TGameFileNames names;
  ASSERT_TRUE(LoadGameFile(Path("g.qor"), names));
  {
    // The limit lasts only for this block, so the later save runs without it.
    const TFileSizeLimit fullDisk(100);  // the new file is about 400 bytes
    SaveGameFile(Path("g.qor"));
  }
  // The old file keeps every byte and no other name is left in the folder, so the new text never
  // replaced it.
  EXPECT_EQ(ReadFile("g.qor"), old);
  EXPECT_EQ(Entries(), QStringList{"g.qor"});
  ASSERT_EQ(shown.size(), 1u);
  // Exactly one message is shown, giving the write error and the path.
  EXPECT_EQ(shown[0].text, "EWriteError" "Cannot write file " + Path("g.qor"));
  // The same write succeeds once the disk has room.
  SaveGameFile(Path("g.qor"));
  EXPECT_EQ(FileStart("g.qor", "PROG1=GAME.P1\r\n"), "PROG1=GAME.P1\r\n");
}

TEST_F(GameFile, AFileThatIsNoGameIsRefusedByNameAndNeverWritten) {
  std::string large = "SPEED=7\r\n";
  // One byte over kMaxGameFileSize, with ';' as padding.
  large.resize(size_t{kMaxGameFileSize} + 1, ';');
  struct {
    const char* what;
    std::string bytes;
    const char* message;  // nullptr: it is a game
  } const cases[] = {
      {"a text", "This game runs on the QOR board.\nCopy the files.\n", "is not a game file: it holds none of"},
      {"a program ROM", std::string("\x12\x00\xff\x7e\x00\x01=\n\x80", 9), "is not a game file: it holds none of"},
      {"unknown keys only", "NAME=DEMO\nVERSION=2\n", "is not a game file: it holds none of"},
      // A word that is also a key, alone on its line, does not make notes a game.
      {"notes with a bare key word on a line", "Notes\r\nSound\r\nthe bell rings twice\r\nCoin\r\n",
       "is not a game file: it holds none of"},
      {"bare keys only", "\xEF\xBB\xBFPROG1\rSOUND\r\r", nullptr},
      {"larger than any game file", large, "is too large to be a game file"},
      {"blank lines", "\r\n  \r\n\t\n", nullptr},
      {"empty", "", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ResetSettings();
    // A label set after the reset shows whether a refused file cleared the labels.
    DipLabels[0] = "KEPT";
    WriteFile("doc.qor", c.bytes);
    TGameFileNames names{"keep", "", "", ""};
    const bool loaded = LoadGameFile(Path("doc.qor"), names);
    // A save follows every load, so each refused file also checks that nothing is written over it.
    SaveGameFile(Path("doc.qor"));
    if (!c.message) {
      EXPECT_TRUE(loaded);
      EXPECT_TRUE(shown.empty());
      // Files taken as games, empty ones and blank lines among them, are rewritten beginning with
      // the PROG1 line.
      EXPECT_EQ(FileStart("doc.qor", "PROG1=\r\n"), "PROG1=\r\n");
      continue;
    }
    EXPECT_FALSE(loaded);
    // A refused file keeps its bytes, and the names, label and SPEED stay as they were.
    EXPECT_EQ(ReadFile("doc.qor"), c.bytes);
    EXPECT_EQ(names.Prog1, "keep");
    EXPECT_EQ(DipLabels[0], "KEPT");
    EXPECT_EQ(InputPorts[15], 100);
    ASSERT_EQ(shown.size(), 1u);
    // The single message starts with the path and a blank, with the caption Cannot Open Game and
    // the error icon.
    EXPECT_TRUE(shown[0].text.startsWith(Path("doc.qor") + ' ')) << shown[0].text.toStdString();
    EXPECT_TRUE(shown[0].text.contains(c.message)) << shown[0].text.toStdString();
    EXPECT_EQ(shown[0].caption, "Cannot Open Game");
    EXPECT_EQ(shown[0].icon, TMsgIcon::Error);
  }
}

TEST_F(GameFile, EachGameFileReadBringsItsOwnLabels) {
  WriteFile("first.qor", "DIP1=FIRST\r\nDIP2=TWO\r\n");
  WriteFile("second.qor", "DIP2=OTHER\r\n");
  TGameFileNames names;
  ASSERT_TRUE(LoadGameFile(Path("first.qor"), names));
  ASSERT_TRUE(LoadGameFile(Path("second.qor"), names));
  // The second load cleared DIP1 although the second file does not name it, so labels from the
  // first file do not carry over.
  EXPECT_EQ(DipLabels[0], "");
  EXPECT_EQ(DipLabels[1], "OTHER");
}

TEST_F(GameFile, ALabelWithALineBreakStaysOnItsLine) {
  WriteFile("g.qor", "PROG1=GAME.P1\r\n");
  TGameFileNames names;
  ASSERT_TRUE(LoadGameFile(Path("g.qor"), names));
  DipLabels[0] = "COIN\r\nPROG1=";  // pasted into the label edit
  DipLabels[1] = "A\nB\rC";
  SaveGameFile(Path("g.qor"));
  const std::string text = ReadFile("g.qor");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 30);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 30);
  // Each CR and each LF in a label becomes one blank, so CRLF gives two blanks. Thirty of each
  // mean one line per key.
  EXPECT_NE(text.find("\r\nDIP1=COIN  PROG1=\r\nDIP2=A B C\r\n"), std::string::npos) << text;
  ASSERT_TRUE(LoadGameFile(Path("g.qor"), names));
  // Reading the rewrite back still gives the loaded PROG1, because the pasted PROG1= stayed inside
  // the DIP1 value.
  EXPECT_EQ(names.Prog1, "GAME.P1");
}

TEST_F(GameFile, ReadOnlyFilesKeepTheirBytesAndTheUserIsTold) {
  // A RAM image of the test's own: the board's images, once made, would stay
  // for the rest of the tests.
  std::vector<uint8_t> ramImage(kRamImageSize);
  // Puts the board's RamImage pointer back when the test ends, even after a failed assertion.
  const struct TRestore {
    uint8_t* ram;
    ~TRestore() { RamImage = ram; }
  } restore{std::exchange(RamImage, ramImage.data())};
  const std::string game = "PROG1=GAME.P1\r\nSPEED=7\r\n", ram(kRamImageSize, 'r');
  WriteFile("g.qor", game);
  WriteFile("g.ram", ram);
  TGameFileNames names;
  ASSERT_TRUE(LoadGameFile(Path("g.qor"), names));
  // Given the game file's path, the RAM functions work on g.ram, as the expected message below
  // shows.
  LoadRAMFile(Path("g.qor"));
  // Changing RAM and SPEED gives both saves something new to write.
  RamImage[0] = 'x';
  InputPorts[15] = 8;
  // Mode 0444 makes both files read-only for everyone.
  for (const char* name : {"g.qor", "g.ram"}) ASSERT_EQ(::chmod(Path(name).toLocal8Bit().constData(), 0444), 0);
  SaveRAMFile(Path("g.qor"));
  SaveGameFile(Path("g.qor"));
  EXPECT_EQ(ReadFile("g.qor"), game);
  EXPECT_EQ(ReadFile("g.ram"), ram);
  for (const char* name : {"g.qor", "g.ram"}) {
    struct stat st{};
    ASSERT_EQ(::stat(Path(name).toLocal8Bit().constData(), &st), 0);
    // The failed saves changed neither the bytes nor the mode of either file.
    EXPECT_EQ(st.st_mode & 07777, 0444u) << name;
  }
  // One create error per file, in the order of the saves: RAM first, then the game file.
  EXPECT_EQ(shown, (std::vector<TMessageBoxRequest>{
                       {"EFCreateError" "Cannot create file " + Path("g.ram"), kTitle, TMsgIcon::None},
                       {"EFCreateError" "Cannot create file " + Path("g.qor"), kTitle, TMsgIcon::None}}));
}
