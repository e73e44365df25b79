#!/usr/bin/env bash
# Signs a release package for the self-updater and prints its entry for the update feed.
#
# Usage: tools/sign-release.sh SECRET_KEY PACKAGE VERSION [URL]
#
# The secret key is the product's minisign key (never in this repository). The trusted comment
# names the version, which the updater requires to equal the version the feed announces:
#   timestamp:<unix time> file:<package name> version:<VERSION>
# The feed's "signature" is the Base64 text of the whole .minisig file.
set -euo pipefail

if [ $# -lt 3 ]; then
  echo "usage: $0 SECRET_KEY PACKAGE VERSION [URL]" >&2
  exit 2
fi
secret_key=$1
package=$2
version=$3
url=${4:-https://quillmark.app/downloads/$(basename "$package")}

if ! [[ $version =~ ^(0|[1-9][0-9]*)\.(0|[1-9][0-9]*)\.(0|[1-9][0-9]*)(-[0-9A-Za-z.-]+)?(\+[0-9A-Za-z.-]+)?$ ]]; then
  echo "not a semantic version: $version" >&2
  exit 2
fi
case $url in https://*) ;; *) echo "the package address must be HTTPS: $url" >&2; exit 2 ;; esac

signature_file=$package.minisig
trusted="timestamp:$(date +%s) file:$(basename "$package") version:$version"
minisign -S -s "$secret_key" -m "$package" -x "$signature_file" -t "$trusted" >&2

signature=$(base64 -w0 "$signature_file")
python3 - "$version" "$url" "$signature" <<'PY'
import datetime, json, sys
version, url, signature = sys.argv[1:4]
print(json.dumps({
    "version": version,
    "notes": "",
    "pub_date": datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ"),
    "platforms": {"linux-x86_64": {"url": url, "signature": signature}},
}, indent=2))
PY
