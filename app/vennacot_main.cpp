// The host program: checks its command line, reads vennacot.ini, shows its
// help or configuration report, and otherwise runs the embedded simulation.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "app/embedded_script.h"
#include "app/host_config.h"
#include "app/saver_window.h"
#include "app/script_run.h"
#include "engine/numbers/number_literals.h"
#include "engine/zemlo.h"
#include "incw/console.h"
#include "incw/heapstr.h"
#include "incw/random.h"
#include "incw/strarray.h"
#include "registry/registry.h"

static char *join_script_pieces() {
  char *script = NULL;
  for (const unsigned char *piece : embedded_script_pieces)
    heapstr_append(&script, (const char *)piece, 0);
  return script;
}

int main(int argc, char **argv) {
  console_open(0);
  // The second seed is drawn from the generator the first has set up, so the order matters;
  // mt_rand_range gives it a value from 0 to 32767.
  rand_seed(0);
  rand_seed((unsigned)mt_rand_range(0, 32767));

  static HostConfig cfg;
  // Comes first because it can end the process, before a folder is created or the INI file is
  // read.
  host_check_arguments(&cfg, argc, argv);
  host_find_folders(&cfg);
  host_read_ini(&cfg);
  if (cfg.report) {
    host_print_report(&cfg);
    exit(0);
  }

  // The interpreter lives until the process ends, as the script's own exits expect.
  static zemloInterp interp;
  zemloInitInterp(&interp);
  zemloRegisterCommands(&interp, 0);
  char *script = join_script_pieces();

  char **args = NULL;
  int count = host_script_arguments(&cfg, argc, argv, &args);
  // May append the preview request to args, so the startup variables are set only afterwards. With
  // /echo the script is printed, not run, so no display is looked for.
  int refused = cfg.echo ? 0 : host_prepare_display(argc, argv, &args, &count);
  if (refused) {
    heapstr_free(&script);
    argv_free(&args, count);
    return refused;
  }
  zemloSetStartupVars(&interp, count, args);

  if (preprocess_on_large_stack(&script, "") < 1) {
    heapstr_free(&script);
    argv_free(&args, count);
    fflush(stdout);
    return 1;
  }
  zemloConvertNumberLiterals(&script);

  // Shows the script as it would be run, after the preprocessor and the number conversion.
  if (cfg.echo)
    printf("%s\n", script ? script : "");
  else
    eval_on_large_stack(&interp, script ? script : "");
  fflush(stdout);
  heapstr_free(&script);
  argv_free(&args, count);
  return 0;
}
