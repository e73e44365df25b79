// Saving a file the page holds: a temporary `download` link, clicked. The desktop host saves it in
// the user's download folder; a browser does the same with its own.

export function clickDownloadLink(url: string, fileName: string): void {
  const link = document.createElement('a');
  link.href = url;
  link.download = fileName;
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
