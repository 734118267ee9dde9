#!/usr/bin/env bash
# Fails when a layer includes a header of a layer above it. Each folder may
# include its own headers (by plain name or by its folder) and those of the
# layers listed for it; a folder not listed here may include any layer.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A allowed=(
    [core]="core"
    [resources]="resources"
    [tools]="core tools"
    [analyzer]="core analyzer"
    [settings]="core settings"
    [batch]="core tools analyzer settings batch"
    [widgets]="core analyzer widgets"
    [chooser]="core analyzer settings widgets chooser"
    [app]="core resources tools analyzer settings widgets chooser app"
)

status=0
for layer in "${!allowed[@]}"; do
    while IFS= read -r hit; do
        file=${hit%%:*}
        folder=$(sed -E 's/.*#include "([A-Za-z]+)\/.*/\1/' <<<"$hit")
        if ! grep -qw -- "$folder" <<<"${allowed[$layer]}"; then
            # A folder of the layer's own (app/pages) is part of it.
            [ -d "$layer/$folder" ] && continue
            echo "$file: $layer may not include $folder/" >&2
            status=1
        fi
    done < <(grep -rnE '#include "[A-Za-z]+/' "$layer" --include='*.h' --include='*.cpp' || true)
done
[ $status -eq 0 ] && echo "Every layer includes only the layers below it."
exit $status
