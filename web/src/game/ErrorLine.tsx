

export function ErrorLine({ text }: { text: string }) {
  return (
    <p
      role="alert"
      className="mt-3 rounded-md px-3 py-2 text-sm"
      style={{ background: 'color-mix(in srgb, var(--bad) 14%, transparent)', color: 'var(--bad-text)' }}
    >
      {text}
    </p>
  );
}
