// Where a message's text is drawn. The structured blocks renderer takes this place; until it is
// in, the text is shown as it came, line by line.
export function MessageContent({ content }: { content: string }) {
  return <div style={{ whiteSpace: 'pre-wrap', overflowWrap: 'anywhere' }}>{content}</div>;
}
