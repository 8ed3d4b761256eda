#!/usr/bin/env bash
# Refreshes res/i18n/quillmarsh_en.ts from the sources with lupdate: new texts come in
# unfinished, texts no longer in the sources become obsolete, translations stay. Translate the
# unfinished ones (Qt Linguist, or by hand in the file); the build turns the file into the .qm.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash tools/setup.sh
/usr/lib/qt6/bin/lupdate $(bash tools/i18n/sources.sh) -tr-function-alias QT_TRANSLATE_NOOP+=QM_TRANSLATE_NOOP \
  -locations none -no-obsolete -source-language ja -target-language en -ts res/i18n/quillmarsh_en.ts
