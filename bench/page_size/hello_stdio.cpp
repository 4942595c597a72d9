// hello written with the C library's stdio: the anchor of bench/page_size.sh.
#include <ctype.h>
#include <stdio.h>
#include <string.h>

// Reads up to two lines of a greeting file, prints them, then prints transformed and searched
// forms of the first; a missing file ends it with status 1.
int main() {
  FILE* file = fopen("Media/greeting.txt", "r");
  if (file == NULL) {
    printf("The greeting is missing.\n");
    return 1;
  }
  char greeting[1024] = "";
  char more[1024] = "";
  if (fgets(greeting, sizeof greeting, file) == NULL) greeting[0] = 0;
  if (fgets(more, sizeof more, file) == NULL) more[0] = 0;
  fclose(file);
  greeting[strcspn(greeting, "\r\n")] = 0;
  more[strcspn(more, "\r\n")] = 0;
  printf("%s\n", greeting);
  if (more[0] != 0) printf("%s\n", more);
  char loud[1024];
  size_t n = strlen(greeting);
  // Runs to n inclusive so the closing zero is copied too; the cast keeps negative chars out of
  // toupper.
  for (size_t i = 0; i <= n; ++i) loud[i] = (char)toupper((unsigned char)greeting[i]);
  printf("Loud: %s\n", loud);
  // Each 5 characters become at most 7, so 1023 grow to at most 1431.
  char later[2048] = "";
  for (const char* p = greeting; *p != 0;) {
    if (strncmp(p, "Hello", 5) == 0) {
      strcat(later, "Goodbye");
      p += 5;
    } else {
      strncat(later, p++, 1);
    }
  }
  printf("Later: %s\n", later);
  const char* at = strstr(greeting, "Zembrix");
  printf("Found: %.7s\n", at != NULL ? at : "");
  printf("Platform: HTML5\n");
  printf("Device: DESKTOP\n");
  return 0;
}
