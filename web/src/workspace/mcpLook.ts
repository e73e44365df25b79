// The integrations pages' muted and failure texts.
export const MUTED = { color: 'var(--color-text-muted)' };
export const DANGER = { color: 'var(--color-danger, #fca5a5)' };
