// Saving a file the page holds: a temporary `download` link, clicked. The desktop host saves it in
// the user's download folder; a browser does the same with its own.

// The most bytes (UTF-8) one file name may have on the common file systems; a longer one saves nothing.
export const MAX_FILE_NAME_BYTES = 255;

// An extension longer than this is no file type worth keeping over the name itself.
const MAX_KEPT_EXTENSION = 32;

const encoder = new TextEncoder();

function bytesOf(text: string): number {
  return encoder.encode(text).length;
}

// The longest prefix of text within `limit` UTF-8 bytes, never splitting a character.
function prefixWithin(text: string, limit: number): string {
  let used = 0;
  let end = 0;
  for (const char of text) {
    const size = bytesOf(char);
    if (used + size > limit) break;
    used += size;
    end += char.length;
  }
  return text.slice(0, end);
}

/** fileName cut to fit the file system (255 bytes), keeping its extension. */
export function fitFileName(fileName: string): string {
  if (bytesOf(fileName) <= MAX_FILE_NAME_BYTES) return fileName;
  const dot = fileName.lastIndexOf('.');
  const extension = dot > 0 ? fileName.slice(dot) : '';
  if (extension === '' || bytesOf(extension) > MAX_KEPT_EXTENSION) return prefixWithin(fileName, MAX_FILE_NAME_BYTES);
  return prefixWithin(fileName.slice(0, dot), MAX_FILE_NAME_BYTES - bytesOf(extension)) + extension;
}

export function clickDownloadLink(url: string, fileName: string): void {
  const link = document.createElement('a');
  link.href = url;
  link.download = fitFileName(fileName);
  link.rel = 'noopener';
  document.body.appendChild(link);
  link.click();
  link.remove();
}

/** Saves a blob under fileName; its address lives one second, long enough for the download to start. */
export function saveBlobAs(blob: Blob, fileName: string): void {
  const url = URL.createObjectURL(blob);
  clickDownloadLink(url, fileName);
  window.setTimeout(() => URL.revokeObjectURL(url), 1000);
}
