import { clickDownloadLink } from '../core/saveFile';

// "PDF bruto": the paper's file as the service holds it. A browser shows it in a new tab; the
// desktop host opens no second webview, so there the file is offered as a download, which the host
// saves to the user's download folder.

/** The name the file is saved under: `pdf_filename`, else the title, else "paper.pdf"; always ".pdf". */
export function rawPdfFileName(paper: { pdf_filename?: string | null; title?: string | null }): string {
  const given = (paper.pdf_filename ?? '').trim();
  const base = given || (paper.title ?? '').replace(/[\\/:*?"<>|]+/g, ' ').trim() || 'paper';
  return /\.pdf$/i.test(base) ? base : `${base}.pdf`;
}

export interface RawPdfHost {
  /** True in the desktop program. */
  native: boolean;
  open: (url: string) => void;
  download: (url: string, fileName: string) => void;
}

export const documentRawPdfHost = (native: boolean): RawPdfHost => ({
  native,
  // With "noopener" the answer is null even when the tab opened: nothing to check.
  open: (url) => void window.open(url, '_blank', 'noopener,noreferrer'),
  download: clickDownloadLink,
});

export function offerRawPdf(host: RawPdfHost, url: string, fileName: string): void {
  if (host.native) host.download(url, fileName);
  else host.open(url);
}
