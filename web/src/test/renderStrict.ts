// A page as a development build mounts it: under strict mode, which runs every effect's set-up,
// clean-up and set-up again, so a component whose clean-up ends its model for good shows it here.
import { render, type RenderOptions, type RenderResult } from '@testing-library/react';
import type { ReactElement } from 'react';

export function renderStrict(ui: ReactElement, options: Omit<RenderOptions, 'reactStrictMode'> = {}): RenderResult {
  return render(ui, { ...options, reactStrictMode: true });
}
