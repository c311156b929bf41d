// The publisher's signature: tarrowin-build --sign runs their command on the uninstaller
// before it is packed and on setup.exe at the end, and osslsigncode accepts both programs
// with a throw-away certificate as the trusted one.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>

#include "build_command.h"
#include "installer_run.h"
#include "lumenwick_product.h"

namespace fs = std::filesystem;

namespace {

// Runs a host command, its output into `log`; answers its exit status.
int RunCommand(const std::string& command, const fs::path& log) {
    const int status = std::system((command + " > '" + log.string() + "' 2>&1").c_str());
    return status == -1 || !WIFEXITED(status) ? -1 : WEXITSTATUS(status);
}

// A word the shell takes as it is.
std::string ShellWord(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

}  // namespace

TEST(Signing, BothWindowsProgramsCarryThePublishersSignature) {
    const fs::path folder = FreshFolder("signing");
    const fs::path log = folder / "command.log";
    const std::string certificate = TestCertificate();
    ASSERT_FALSE(certificate.empty()) << "openssl (scripts/install-deps installs it) made no certificate";

    // The command as the README shows it; a folder with a space checks that the paths are quoted.
    const fs::path out = folder / "signed out";
    const std::string sign = SigningCommand();
    const BuildCommand build = RunTarrowinBuild("--sign \"" + sign + "\" '" +
                                                (PRODUCT / "product.ini").string() + "' '" + out.string() + "'");
    ASSERT_EQ(build.status, 0) << build.output;
    // Whatever mode the signing command gave its file, what ships may be run.
    EXPECT_NE(fs::status(out / "setup.exe").permissions() & fs::perms::owner_exec, fs::perms::none);

    // The uninstaller as the signed setup installs it.
    InstallerRun run("signing-install");
    run.set_program(out / "setup");
    ASSERT_EQ(run.run(INSTALL_SCRIPT), 1) << run.output();
    const fs::path uninstaller = run.host_path("C:\\WINDOWS\\Lwuninst.exe");

    for (const fs::path& program : {out / "setup.exe", uninstaller}) {
        SCOPED_TRACE(program.string());
        EXPECT_EQ(RunCommand("osslsigncode verify -CAfile '" + certificate + "' -in '" + program.string() +
                          "'",
                      log),
                  0)
            << ReadBytes(log);
        EXPECT_NE(ReadBytes(log).find("Hollowfen Labs Test Signing"), std::string::npos) << ReadBytes(log);
    }
    // Unsigned, the same program does not pass.
    EXPECT_NE(RunCommand("osslsigncode verify -CAfile '" + certificate + "' -in '" +
                      (LUMENWICK_BUILD_DIR / "setup.exe").string() + "'",
                  log),
              0);
}

TEST(Signing, ACommandThatFailsOrNamesNoOutputStopsTheBuild) {
    const fs::path out = FreshFolder("signing-broken") / "out";
    const std::string product = "'" + (PRODUCT / "product.ini").string() + "' '" + out.string() + "'";
    BuildCommand build = RunTarrowinBuild("--sign \"cp {in} /tmp/x\" " + product);
    EXPECT_EQ(build.status, 1);
    EXPECT_NE(build.output.find("the command must name the program to sign as {in} and the signed program as {out}"),
              std::string::npos)
        << build.output;
    build = RunTarrowinBuild("--sign \"echo no certificate >&2; false {in} {out}\" " + product);
    EXPECT_EQ(build.status, 1);
    EXPECT_NE(build.output.find("signing unsigned-uninstaller.exe failed (exit status 1)"), std::string::npos)
        << build.output;
    EXPECT_NE(build.output.find("no certificate"), std::string::npos) << build.output;
    // A command of a hundred thousand characters is quoted by its head and its length.
    build = RunTarrowinBuild("--sign \"" + std::string(100000, 'x') + "\" " + product);
    EXPECT_EQ(build.status, 1);
    EXPECT_NE(build.output.find("--sign \"" + std::string(60, 'x') + "\xE2\x80\xA6\" (100,000 characters): the command must name"),
              std::string::npos)
        << build.output.substr(0, 400);
    EXPECT_LT(build.output.size(), 400u);
    EXPECT_FALSE(fs::exists(out)) << "a failed build leaves nothing";
}

// The paths reach the command as the shell's parameters, never as shell text: an output
// folder named as a command substitution runs nothing, whether the command writes {in}, "{in}"
// or '{in}', and the programs are signed all the same.
TEST(Signing, AFolderNamedAsShellTextRunsNothingHoweverTheCommandQuotesItsPaths) {
    const fs::path folder = FreshFolder("signing-quoted");
    const fs::path certificates = fs::path(TestCertificate()).parent_path();
    ASSERT_FALSE(TestCertificate().empty()) << "openssl made no certificate";
    const fs::path out = folder / "inj$(touch PWNED1)x";
    for (const std::string quote : {"", "\"", "'"}) {
        SCOPED_TRACE("{in} between " + (quote.empty() ? std::string("no quotes") : quote));
        fs::remove_all(out);
        fs::remove(folder / "PWNED1");
        const std::string sign = "osslsigncode sign -certs '" + (certificates / "cert.pem").string() + "' -key '" +
                                 (certificates / "key.pem").string() + "' -n Lumenwick -in " + quote + "{in}" + quote +
                                 " -out " + quote + "{out}" + quote;
        const BuildCommand build =
            RunCommandIn(folder, ShellWord(TARROWIN_BINARY_DIR "/bin/tarrowin-build") + " --sign " + ShellWord(sign) + " " +
                                     ShellWord((PRODUCT / "product.ini").string()) + " " + ShellWord(out.string()));
        EXPECT_EQ(build.status, 0) << build.output;
        EXPECT_FALSE(fs::exists(folder / "PWNED1")) << "the folder's name ran as a command";
        EXPECT_EQ(RunCommand("osslsigncode verify -CAfile '" + (certificates / "cert.pem").string() + "' -in " +
                                 ShellWord((out / "setup.exe").string()),
                             folder / "verify.log"),
                  0)
            << ReadBytes(folder / "verify.log");
    }
}

// What the command writes must be the program signed and nothing else: a copy, a truncation,
// a program changed after signing or bytes after the signature are refused, naming the command,
// and nothing is packed or shipped.
TEST(Signing, WhatTheCommandWritesMustBeTheProgramSigned) {
    ASSERT_FALSE(TestCertificate().empty());
    const struct {
        const char* what;
        std::string command;
        const char* fault;
    } cases[] = {
        {"a copy", "cp {in} {out}", "it carries no signature"},
        {"a hundred bytes of it", "head -c 100 {in} > {out}", "it is no Windows program"},
        {"a byte changed after signing", SigningCommand() + " && printf X | dd of={out} bs=1 seek=1200 conv=notrunc",
         "it changed the program's byte at offset 1200"},
        {"bytes after the signature", SigningCommand() + " && echo more >> {out}",
         "its certificate table is not where a signature goes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path out = FreshFolder("signing-refused") / "out";
        const BuildCommand build =
            RunTarrowinBuild("--sign \"" + c.command + "\" '" + (PRODUCT / "product.ini").string() + "' '" + out.string() + "'");
        EXPECT_EQ(build.status, 1);
        EXPECT_NE(build.output.find("--sign \"" + c.command + "\" wrote "), std::string::npos) << build.output;
        EXPECT_NE(build.output.find(std::string("which is not the program signed: ") + c.fault), std::string::npos)
            << build.output;
        EXPECT_FALSE(fs::exists(out)) << "a refused build leaves nothing";
    }
}
