import { Component, useMemo, type ReactNode } from 'react';
import { FlashcardsBlock } from './FlashcardsBlock';
import { QuizBlock } from './QuizBlock';
import { rawText, readA2ui } from './a2uiContent';

export interface A2uiBlockProps {
  kind: string;
  json: string;
}

function RawBlock({ json }: { json: string }) {
  return (
    <pre className="overflow-x-auto whitespace-pre-wrap break-words" style={{ fontSize: 11, color: 'var(--color-neutral-500)' }}>
      {rawText(json)}
    </pre>
  );
}

function A2uiContentView({ kind, json }: A2uiBlockProps) {
  const content = useMemo(() => readA2ui(kind, json), [kind, json]);
  switch (content.kind) {
    case 'quiz':
      return <QuizBlock questions={content.questions} />;
    case 'flashcards':
      return <FlashcardsBlock cards={content.cards} />;
    case 'raw':
      return <RawBlock json={json} />;
    default:
      return null;
  }
}

// Whatever goes wrong inside an interactive block, the reply around it keeps rendering.
class A2uiBoundary extends Component<{ json: string; children: ReactNode }, { failed: boolean }> {
  state = { failed: false };

  static getDerivedStateFromError() {
    return { failed: true };
  }

  render() {
    return this.state.failed ? <RawBlock json={this.props.json} /> : this.props.children;
  }
}

/** A fenced a2ui block: a quiz, flashcards, its raw text when the JSON is bad, or nothing. */
export function A2uiBlock({ kind, json }: A2uiBlockProps) {
  return (
    <A2uiBoundary json={json}>
      <A2uiContentView kind={kind} json={json} />
    </A2uiBoundary>
  );
}
