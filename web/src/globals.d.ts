declare const __QUILLMARK_API_BASE__: string;
interface Window {
  __QUILLMARK_WINDOW__?: string;
}
