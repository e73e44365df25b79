export interface MessageRendererProps {
  /** Text in the reply line format: assistant replies, read-tool results, card descriptions. */
  content?: string | null;
}

// Renders one text of the reply line format. Never throws; everything unknown shows as text.
export function MessageRenderer({ content }: MessageRendererProps) {
  return <div className="whitespace-pre-wrap break-words">{content ?? ''}</div>;
}

export default MessageRenderer;
