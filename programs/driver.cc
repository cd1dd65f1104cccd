// SPDX-License-Identifier: MIT
// The filter driver (see driver.h).
//
// Names given with -in and -out are used exactly as given. -out creates a
// missing file at once, but an existing file is replaced only by a run that
// succeeds (output_file.h): a command that does not run, fails or is
// interrupted never destroys a file. Every failure to write, flush or close
// the output, the help text included, ends the run with status 1 instead of
// "Done.". Descriptors 0, 1 and 2 are made sure to be open before any file
// is, so that no file opened here takes the place of a standard stream.
//
// Besides the program's own help options, --help prints a full help (every
// option, the exit statuses, where to report faults) and --version the
// program's version, the package's and the licence; each ends the process
// at once with status 0, like the help options.
#include "programs/driver.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "core/runtime/fatal.h"
#include "programs/output_file.h"
#include "programs/stream_calls.h"

namespace lex {
namespace {

std::string g_output_name = "standard output";
// The standard descriptors that were closed at the start and hold /dev/null.
bool g_placeholder[3] = {};

const char kLicenceLine[] =
    "License MIT: free to use, change and redistribute; there is NO WARRANTY.";

// What --help adds to the program's part.
const char kCommonHelp[] =
    "  -in FILE       read FILE instead of standard input\n"
    "  -out FILE      write FILE instead of standard output; FILE is created at\n"
    "                 once, but an existing FILE is replaced only by a run that\n"
    "                 succeeds\n"
    "  -help, -h, -?  print the short help text and exit\n"
    "  --help         print this help and exit\n"
    "  --version      print the version and exit\n"
    "\n"
    "Options are whole words, in any order. A file name that\n"
    "begins with '-' is written ./-name.\n"
    "\n"
    "Exit status: 0 after a run, the help or the version; 1 for a command-line\n"
    "error, a file that cannot be opened or a failed write; 2 for a fatal\n"
    "scanner error or exhausted memory.\n"
    "\n"
    "Report faults to: <" FILTERS_REPORT_ADDRESS
    ">\n"
    "serbian-filters home page: <" FILTERS_HOMEPAGE ">\n";

[[noreturn]] void exit_with(int status, const char* format, const char* argument) {
  std::fprintf(stderr, format, argument);
  std::exit(status);
}

[[noreturn]] void write_failed() {
  exit_with(1, "ERROR: Could not write \"%s\".  Exiting.\n", g_output_name.c_str());
}

// The argument after option `i`, which must exist and not begin with "-".
const char* parameter(int argc, char** argv, int i, const char* missing_message) {
  if (i + 1 >= argc || argv[i + 1][0] == '-') exit_with(1, "%s", missing_message);
  return argv[i + 1];
}

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed. A
// closed standard output gets it read-only: writing to it fails, as writing
// to a closed one would, and is reported.
void open_standard_descriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    if (open("/dev/null", fd == 2 ? O_WRONLY : O_RDONLY) != fd) std::exit(1);
    g_placeholder[fd] = true;
  }
}

// The input stream, read in the blocks the scanner asks for, through a
// stream buffer large enough to get them from the system in fewer reads.
class StreamSource final : public ByteSource {
 public:
  static constexpr size_t kStreamBuffer = 1 << 17;

  explicit StreamSource(std::FILE* stream) : stream_(stream) {
    std::setvbuf(stream_, nullptr, _IOFBF, kStreamBuffer);
  }
  ptrdiff_t read(uint8_t* to, size_t most) override { return read_stream(stream_, to, most); }

 private:
  std::FILE* stream_;
};

// The output stream, written through its descriptor: the engine's writer
// hands over blocks of its own buffer, and a write that a signal
// interrupts goes on (stdio would drop what it held). A write that fails
// ends the run with the write error.
class StreamSink final : public ByteSink {
 public:
  explicit StreamSink(std::FILE* stream) : fd_(fileno(stream)) {}
  bool write(const uint8_t* data, size_t length) override {
    if (!write_all(fd_, data, length)) write_failed();
    return true;
  }

 private:
  int fd_;
};

bool same_file(int a, int b) {
  struct stat first, second;
  if (fstat(a, &first) != 0 || fstat(b, &second) != 0) return false;
  return S_ISREG(first.st_mode) && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace

int run_filter(const FilterProgram& program, int argc, char** argv) {
  open_standard_descriptors();
  std::string input_name = "standard input";
  std::FILE* input = stdin;
  int output_fd = -1;  // a named output file, not yet emptied

  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (program.take_option(arg)) continue;
    if (std::strcmp(arg, "-in") == 0) {
      const char* name = parameter(argc, argv, i, "ERROR: -in, parameter missing!\n");
      std::FILE* file = std::fopen(name, "rb");
      if (file == nullptr) exit_with(1, "ERROR: Could not open \"%s\".  Exiting.\n", name);
      if (input != stdin) std::fclose(input);
      input = file;
      input_name = name;
      ++i;
    } else if (std::strcmp(arg, "-out") == 0) {
      const char* name = parameter(argc, argv, i, "ERROR: -out, parameter missing!\n");
      // A closed standard descriptor named through /proc cannot be opened,
      // as it could not without the placeholder on it.
      const int named = descriptor_named(name);
      int fd = named >= 0 && named <= 2 && g_placeholder[named]
                   ? -1
                   : open(name, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
      if (fd < 0) exit_with(1, "ERROR: Could not open \"%s\".  Exiting.\n", name);
      if (output_fd >= 0) close(output_fd);
      output_fd = fd;
      g_output_name = name;
      ++i;
    } else if (std::strcmp(arg, "-help") == 0 || std::strcmp(arg, "-h") == 0 ||
               std::strcmp(arg, "-?") == 0) {
      g_output_name = "standard output";
      if (std::fputs(program.help_text, stdout) < 0 || std::fflush(stdout) != 0) write_failed();
      std::exit(0);
    } else if (std::strcmp(arg, "--help") == 0) {
      g_output_name = "standard output";
      const std::string help = program.usage() + kCommonHelp;
      if (std::fputs(help.c_str(), stdout) < 0 || std::fflush(stdout) != 0) write_failed();
      std::exit(0);
    } else if (std::strcmp(arg, "--version") == 0) {
      g_output_name = "standard output";
      if (std::printf("%s %s (%s)\n%s\n", program.name, program.version, FILTERS_PACKAGE,
                      kLicenceLine) < 0 ||
          std::fflush(stdout) != 0)
        write_failed();
      std::exit(0);
    } else {
      std::fprintf(stderr, "ERROR: Unknown option or argument missing option %s.\n", arg);
      const char* hint = program.hint != nullptr ? program.hint(arg) : nullptr;
      exit_with(1, "%s", hint != nullptr ? hint : "");
    }
  }
  program.check_options();

  std::fprintf(stderr, "For help type '%s -help'.\n", program.name);
  const int out_fd = output_fd >= 0 ? output_fd : STDOUT_FILENO;
  if (same_file(fileno(input), out_fd))
    exit_with(1, "ERROR: Input and output are the same file \"%s\".  Exiting.\n",
              g_output_name.c_str());
  std::FILE* output = stdout;
  if (output_fd >= 0) {
    output = open_output_file(g_output_name.c_str(), output_fd, program.name);
    if (output == nullptr)
      exit_with(1, "ERROR: Could not open \"%s\".  Exiting.\n", g_output_name.c_str());
  }
  std::fprintf(stderr, "Processing data from %s to %s...\n", input_name.c_str(),
               g_output_name.c_str());

  const char* error = nullptr;
  try {
    StreamSource source(input);
    StreamSink sink(output);
    program.scan(source, sink);
  } catch (const FatalError& fatal) {
    error = fatal.what();
  } catch (const std::bad_alloc&) {
    error = "out of memory";
  }
  if (error != nullptr) {
    // What was converted before the error has reached the output.
    if (std::fflush(output) != 0) write_failed();
    exit_with(2, "%s\n", error);
  }
  std::fclose(input);
  if (std::fflush(output) != 0) write_failed();
  if (std::fclose(output) != 0 || !commit_output_file()) write_failed();
  std::fprintf(stderr, "%s: Done.\n", program.name);
  return 0;
}

}  // namespace lex
